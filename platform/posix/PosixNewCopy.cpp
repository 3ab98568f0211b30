#include "platform/posix/PosixNewCopy.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "platform/TemporaryName.h"
#include "platform/posix/ExtendedAttributes.h"
#include "platform/posix/HeldFolders.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixSource.h"
#include "platform/posix/RenameNoReplace.h"

namespace korvane {
namespace {

// The system has no anonymous files here: an old kernel reads O_TMPFILE as O_DIRECTORY.
bool NoAnonymousFiles(int code) {
  return code == EOPNOTSUPP || code == ENOTSUP || code == EISDIR || code == EINVAL;
}

}  // namespace

PosixNewCopy::~PosixNewCopy() {
  file_.Close();
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

ErrorCode PosixNewCopy::CreateFor(const std::string& target, mode_t permissions) {
  target_ = target;
  const std::size_t slash = target.rfind('/');
  folderPath_ = slash == std::string::npos ? "./" : target.substr(0, slash + 1);
  const PathAt folder = HeldFolders::Resolve(folderPath_);
  inMemory_ = HeldFolders::InMemoryOnly(folderPath_);
  created_ = permissions;
  file_.Reset(OpenRetried([&] {
    return openat(folder.folder, folder.name, O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions);
  }));
  if (!file_.IsOpen()) {
    if (!NoAnonymousFiles(errno)) return LastError();
    if (ErrorCode code = CreateNamed(permissions)) return code;
  }
  writer_.emplace(file_.Get());
  return kSuccess;
}

ErrorCode PosixNewCopy::CreateNamed(mode_t permissions) {
  return CreateFreshFile(folderPath_, TemporaryName, permissions, file_, temporary_);
}

ErrorCode PosixNewCopy::Write(std::string_view bytes, bool mayBeZeros) {
  return writer_->Write(bytes, mayBeZeros);
}

ErrorCode PosixNewCopy::Finish(const SourceFile& source, const ContentRewrite* rewrite) {
  if (ErrorCode code = writer_->Finish()) return code;
  // The disk starts writing the content now, while the batch writes its other copies: the flush
  // of each copy then mostly finds it written. Only a start: what fails shows in the flush.
  if (!inMemory_) sync_file_range(file_.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
  const auto* posix = dynamic_cast<const PosixSource*>(&source);
  if (posix == nullptr) return kInvalidData;
  const struct stat& status = posix->Stat();
  mode_t permissions = status.st_mode & 07777;
  // A rewritten file is no longer read-only, unless the rewrite gives the state back.
  if (rewrite != nullptr)
    permissions = rewrite->LeavesReadOnly() ? permissions & ~S_IWUSR : permissions | S_IWUSR;
  if (ErrorCode code = SetOwnerAndPermissions(*posix, permissions)) return code;
  timespec times[2] = {status.st_atim, status.st_mtim};
  if (rewrite != nullptr) {
    const std::optional<std::int64_t> modified = rewrite->LeavesModified();
    if (!modified) return kSuccess;
    constexpr std::int64_t kSecond = 1000000000;
    const std::int64_t nanoseconds = (*modified % kSecond + kSecond) % kSecond;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = {static_cast<time_t>((*modified - nanoseconds) / kSecond),
                static_cast<long>(nanoseconds)};
  }
  return futimens(file_.Get(), times) == 0 ? kSuccess : LastError();
}

ErrorCode PosixNewCopy::SetOwnerAndPermissions(const PosixSource& source, mode_t permissions) {
  struct stat status;
  if (ErrorCode code = HeldFolders::NewFileStatus(folderPath_, file_.Get(), created_, status))
    return code;
  const uid_t owner = source.Stat().st_uid;
  const gid_t group = source.Stat().st_gid;
  if (status.st_uid != owner || status.st_gid != group) {
    // Only root may give a file away; anyone may give it one of their own groups.
    if (fchown(file_.Get(), owner, group) != 0 && status.st_gid != group)
      fchown(file_.Get(), static_cast<uid_t>(-1), group);
    // A change of owner clears the set-user-ID and set-group-ID bits.
    status.st_mode = 0;
  }
  // After the owner, whose change would clear a file's capabilities.
  bool copied = false;
  if (ErrorCode code = CopyExtendedAttributes(source.Descriptor(), file_.Get(), copied))
    return code;
  // An ACL sets the permission bits too: the rewrite's are set again.
  if (copied) status.st_mode = 0;
  if ((status.st_mode & 07777) == (permissions & 07777)) return kSuccess;
  return fchmod(file_.Get(), permissions & 07777) == 0 ? kSuccess : LastError();
}

ErrorCode PosixNewCopy::Status(EntryStatus& status) {
  struct stat copy;
  if (fstat(file_.Get(), &copy) != 0) return LastError();
  status = StatusOf(copy);
  return kSuccess;
}

ErrorCode PosixNewCopy::Flush() { return inMemory_ ? kSuccess : korvane::Flush(file_.Get()); }

ErrorCode PosixNewCopy::LinkAnonymous() {
  // Linked by its descriptor where the system lets the file's opener do it (Linux 6.10 on, or
  // with a capability root has); through /proc otherwise, which costs a walk of /proc each time,
  // and once that worked the descriptor is not tried again.
  static std::atomic<bool> byDescriptor{true};
  const PathAt target = HeldFolders::Resolve(target_);
  if (byDescriptor.load(std::memory_order_relaxed)) {
    if (linkat(file_.Get(), "", target.folder, target.name, AT_EMPTY_PATH) == 0) return kSuccess;
    if (errno != ENOENT) return LastError();
  }
  const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
  if (linkat(AT_FDCWD, self.c_str(), target.folder, target.name, AT_SYMLINK_FOLLOW) != 0)
    return LastError();
  byDescriptor.store(false, std::memory_order_relaxed);
  return kSuccess;
}

ErrorCode PosixNewCopy::Publish() {
  if (ErrorCode code = temporary_.empty() ? LinkAnonymous() : RenameNoReplace(temporary_, target_))
    return code;
  temporary_.clear();
  published_ = true;
  return file_.Close();
}

void PosixNewCopy::Unpublish() {
  if (published_) unlink(target_.c_str());
  published_ = false;
}

}  // namespace korvane
