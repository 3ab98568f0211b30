#include "platform/posix/RenameNoReplace.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <optional>
#include <string_view>
#include <utility>

#include "platform/Path.h"
#include "platform/TemporaryName.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/HeldFolders.h"
#include "platform/posix/PosixFileSystem.h"

namespace korvane {
namespace {

// renameat2 with RENAME_NOREPLACE: -1 with errno set on failure, EINVAL or ENOSYS where the
// kernel or the file system cannot refuse a replacement by itself.
int RenameNoReplaceCall(const std::string& fromPath, const std::string& toPath) {
  const PathAt from = HeldFolders::Resolve(fromPath), to = HeldFolders::Resolve(toPath);
#if defined(RENAME_NOREPLACE)
  return renameat2(from.folder, from.name, to.folder, to.name, RENAME_NOREPLACE);
#elif defined(SYS_renameat2)
  constexpr unsigned kRenameNoReplace = 1;
  return static_cast<int>(
      syscall(SYS_renameat2, from.folder, from.name, to.folder, to.name, kRenameNoReplace));
#else
  errno = ENOSYS;
  return -1;
#endif
}

bool CannotHardLink(int code) {
  return code == EPERM || code == ENOTSUP || code == EOPNOTSUPP || code == EMLINK;
}

// What a claim record holds: this mark, the claimed name, a NUL and the absolute path of the
// move's source. The mark's NUL keeps any text from passing for one.
constexpr std::string_view kRecordMark{"korvane claim\0", 14};
// Far above any record's path: a longer file is none.
constexpr off_t kLongestRecord = 1 << 20;

ErrorCode AbsolutePath(const std::string& path, std::string& absolute) {
  if (IsAbsolute(path)) {
    absolute = path;
    return kSuccess;
  }
  char* working = getcwd(nullptr, 0);
  if (working == nullptr) return LastError();
  absolute = JoinPath(working, path);
  free(working);
  return kSuccess;
}

// Writes the record of a claim on `to` for a move from `from`, beside `to`; record is its path.
ErrorCode WriteClaimRecord(const std::string& from, const std::string& to, std::string& record) {
  std::string source;
  if (ErrorCode code = AbsolutePath(from, source)) return code;
  const std::size_t slash = to.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : to.substr(0, slash + 1);
  std::string content(kRecordMark);
  content.append(to, folder.size()).append(1, '\0').append(source);
  FileDescriptor fd;
  if (ErrorCode code = CreateFreshFile(folder, ClaimRecordName, 0600, fd, record)) return code;
  ErrorCode code = WriteAllAt(fd.Get(), content.data(), content.size(), 0);
  if (code == kSuccess) code = fd.Close();
  if (code != kSuccess) unlink(record.c_str());
  return code;
}

// The new name is claimed by an empty entry of the same kind that only this move made; a plain
// rename then takes its place. A record beside it, made before the claim and removed after the
// rename, tells a claim that a kill left from an entry of anyone else's: RemoveClaimLeft finds
// it by the record while the move's source is still there.
ErrorCode RenameOverClaim(const std::string& from, const std::string& to, bool folder) {
  struct stat existing;
  // A taken name is refused before any record names it.
  if (lstat(to.c_str(), &existing) == 0) return kFileExists;
  if (errno != ENOENT) return LastError();
  std::string record;
  if (ErrorCode code = WriteClaimRecord(from, to, record)) return code;
  ErrorCode code = kSuccess;
  if (folder) {
    if (mkdir(to.c_str(), 0700) != 0) code = LastError();
  } else {
    const int fd = OpenRetried(
        [&] { return open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
    if (fd < 0)
      code = LastError();
    else
      close(fd);
  }
  if (code == kSuccess && rename(from.c_str(), to.c_str()) != 0) {
    code = LastError();
    folder ? rmdir(to.c_str()) : unlink(to.c_str());
  }
  unlink(record.c_str());
  return code;
}

// The name a record claims and the path of its move's source; nothing when the file is no
// record.
std::optional<std::pair<std::string, std::string>> ReadClaimRecord(int folder, const char* name) {
  FileDescriptor fd(OpenRetried(
      [&] { return openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); }));
  struct stat status;
  if (!fd.IsOpen() || fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_size > kLongestRecord)
    return std::nullopt;
  std::string content(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t got = 0;
  if (ReadAt(fd.Get(), content.data(), content.size(), 0, got) != kSuccess ||
      got != content.size() || !content.starts_with(kRecordMark))
    return std::nullopt;
  const std::string_view rest = std::string_view(content).substr(kRecordMark.size());
  const std::size_t end = rest.find('\0');
  if (end == 0 || end == std::string_view::npos) return std::nullopt;
  std::string claimed(rest.substr(0, end)), source(rest.substr(end + 1));
  if (claimed.find('/') != std::string::npos || !IsAbsolute(source) ||
      source.find('\0') != std::string::npos)
    return std::nullopt;
  return std::pair{std::move(claimed), std::move(source)};
}

}  // namespace

ErrorCode RenameNoReplace(const std::string& from, const std::string& to) {
  if (RenameNoReplaceCall(from, to) == 0) return kSuccess;
  if (errno != EINVAL && errno != ENOSYS) return LastError();

  struct stat source;
  if (lstat(from.c_str(), &source) != 0) return LastError();
  const bool folder = S_ISDIR(source.st_mode);
  if (!folder) {
    // A new name refuses an existing one by itself; linkat with no flags links a symbolic link
    // itself, not what it points to.
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) {
      if (unlink(from.c_str()) == 0) return kSuccess;
      ErrorCode code = LastError();
      unlink(to.c_str());
      return code;
    }
    if (!CannotHardLink(errno)) return LastError();
  }
  return RenameOverClaim(from, to, folder);
}

void RemoveClaimLeft(int folder, const char* recordName) {
  if (const auto record = ReadClaimRecord(folder, recordName)) {
    const auto& [claimed, source] = *record;
    struct stat claim, moving;
    // An empty claim whose move never took place; rmdir removes only an empty folder.
    if (fstatat(folder, claimed.c_str(), &claim, AT_SYMLINK_NOFOLLOW) == 0 &&
        lstat(source.c_str(), &moving) == 0) {
      if (S_ISDIR(claim.st_mode))
        unlinkat(folder, claimed.c_str(), AT_REMOVEDIR);
      else if (S_ISREG(claim.st_mode) && claim.st_size == 0)
        unlinkat(folder, claimed.c_str(), 0);
    }
  }
  unlinkat(folder, recordName, 0);
}

}  // namespace korvane
