#include "platform/posix/RenameNoReplace.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/posix/HeldFolders.h"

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

// The new name is claimed by an empty entry of the same kind that only this move made; a plain
// rename then takes its place. A crash in between leaves the claim, never a lost file.
ErrorCode RenameOverClaim(const std::string& from, const std::string& to, bool folder) {
  if (folder) {
    if (mkdir(to.c_str(), 0700) != 0) return errno;
  } else {
    int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    close(fd);
  }
  if (rename(from.c_str(), to.c_str()) == 0) return kSuccess;
  ErrorCode code = errno;
  folder ? rmdir(to.c_str()) : unlink(to.c_str());
  return code;
}

}  // namespace

ErrorCode RenameNoReplace(const std::string& from, const std::string& to) {
  if (RenameNoReplaceCall(from, to) == 0) return kSuccess;
  if (errno != EINVAL && errno != ENOSYS) return errno;

  struct stat source;
  if (lstat(from.c_str(), &source) != 0) return errno;
  const bool folder = S_ISDIR(source.st_mode);
  if (!folder) {
    // A new name refuses an existing one by itself; linkat with no flags links a symbolic link
    // itself, not what it points to.
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) {
      if (unlink(from.c_str()) == 0) return kSuccess;
      ErrorCode code = errno;
      unlink(to.c_str());
      return code;
    }
    if (!CannotHardLink(errno)) return errno;
  }
  return RenameOverClaim(from, to, folder);
}

}  // namespace korvane
