#include "platform/posix/NewFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TemporaryName.h"
#include "platform/posix/RenameNoReplace.h"

namespace korvane {
namespace {

// The system has no anonymous files here: an old kernel reads O_TMPFILE as O_DIRECTORY.
bool NoAnonymousFiles(int code) {
  return code == EOPNOTSUPP || code == ENOTSUP || code == EISDIR || code == EINVAL;
}

}  // namespace

NewFile::~NewFile() {
  file_.Close();
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

ErrorCode NewFile::CreateFor(const std::string& target, mode_t permissions) {
  target_ = target;
  const std::size_t slash = target.rfind('/');
  folderPath_ = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  folder_.Reset(open(folderPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder_.IsOpen()) return errno;
  file_.Reset(openat(folder_.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions & 0777));
  if (file_.IsOpen()) return kSuccess;
  if (!NoAnonymousFiles(errno)) return errno;
  return CreateNamed(permissions);
}

ErrorCode NewFile::CreateNamed(mode_t permissions) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::string name = TemporaryName();
    // O_EXCL: an existing file is never reused.
    const int fd = openat(folder_.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          permissions & 0777);
    if (fd >= 0) {
      file_.Reset(fd);
      temporary_ = folderPath_ + name;
      return kSuccess;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

ErrorCode NewFile::SetOwnerAndPermissions(uid_t owner, gid_t group, mode_t permissions) {
  struct stat status;
  if (fstat(file_.Get(), &status) != 0) return errno;
  if (status.st_uid != owner || status.st_gid != group) {
    // Only root may give a file away; anyone may give it one of their own groups.
    if (fchown(file_.Get(), owner, group) != 0 && status.st_gid != group)
      fchown(file_.Get(), static_cast<uid_t>(-1), group);
    // A change of owner clears the set-user-ID and set-group-ID bits.
    status.st_mode = 0;
  }
  if ((status.st_mode & 07777) == (permissions & 07777)) return kSuccess;
  return fchmod(file_.Get(), permissions & 07777) == 0 ? kSuccess : errno;
}

ErrorCode NewFile::LinkAnonymous() {
  const std::string self = "/proc/self/fd/" + std::to_string(file_.Get());
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return kSuccess;
  if (errno != ENOENT) return errno;
  // Without /proc, the file can be linked by its descriptor, which needs a capability root has.
  return linkat(file_.Get(), "", AT_FDCWD, target_.c_str(), AT_EMPTY_PATH) == 0 ? kSuccess : errno;
}

ErrorCode NewFile::Publish() {
  if (ErrorCode code = Flush(file_.Get())) return code;
  if (ErrorCode code = temporary_.empty() ? LinkAnonymous() : RenameNoReplace(temporary_, target_))
    return code;
  temporary_.clear();
  if (ErrorCode code = FlushFolder(folder_.Get())) {
    // The name might not survive a power cut: it goes, and the caller keeps the source.
    unlink(target_.c_str());
    return code;
  }
  return file_.Close();
}

}  // namespace korvane
