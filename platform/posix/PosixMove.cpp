#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/posix/FileDescriptor.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/TemporaryFile.h"

namespace korvane {
namespace {

// renameat2 with RENAME_NOREPLACE: -1 with errno set on failure, EINVAL or ENOSYS where the
// kernel or the file system cannot refuse a replacement by itself.
int RenameNoReplaceCall(const char* from, const char* to) {
#if defined(RENAME_NOREPLACE)
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#elif defined(SYS_renameat2)
  constexpr unsigned kRenameNoReplace = 1;
  return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, kRenameNoReplace));
#else
  errno = ENOSYS;
  return -1;
#endif
}

bool CannotHardLink(int code) {
  return code == EPERM || code == ENOTSUP || code == EOPNOTSUPP || code == EMLINK;
}

// Renames within one volume, never replacing an existing entry.
ErrorCode RenameNoReplace(const std::string& from, const std::string& to) {
  if (RenameNoReplaceCall(from.c_str(), to.c_str()) == 0) return kSuccess;
  if (errno != EINVAL && errno != ENOSYS) return errno;

  struct stat source;
  if (lstat(from.c_str(), &source) != 0) return errno;
  if (!S_ISDIR(source.st_mode)) {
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
  // Neither way is open on this file system (or it is a folder): check, then rename. Only a
  // name created in between could still be replaced.
  struct stat existing;
  if (lstat(to.c_str(), &existing) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return rename(from.c_str(), to.c_str()) == 0 ? kSuccess : errno;
}

// Flushes a folder's entries to the disk; not every file system can, which is no failure.
void SyncFolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  FileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.IsOpen()) fsync(fd.Get());
}

// The new name is in place: the source goes, or, when it cannot, the new name goes again.
ErrorCode RemoveSource(const std::string& from, const std::string& to) {
  // The copy reaches the disk before the only other one is deleted.
  SyncFolderOf(to);
  if (unlink(from.c_str()) == 0) return kSuccess;
  ErrorCode code = errno;
  // A source someone else removed meanwhile leaves the copy as the only one: it stays.
  if (code == ENOENT) return kSuccess;
  unlink(to.c_str());
  return code;
}

ErrorCode MoveLinkAcrossVolumes(const std::string& from, const std::string& to) {
  std::string target(256, '\0');
  for (;;) {
    ssize_t length = readlink(from.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      break;
    }
    target.resize(target.size() * 2);
  }
  // symlink refuses an existing name by itself.
  if (symlink(target.c_str(), to.c_str()) != 0) return errno;
  return RemoveSource(from, to);
}

ErrorCode MoveFileAcrossVolumes(const std::string& from, const std::string& to) {
  // A quick refusal before copying; the final rename refuses too.
  struct stat existing;
  if (lstat(to.c_str(), &existing) == 0) return EEXIST;
  if (errno != ENOENT) return errno;

  FileDescriptor source(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!source.IsOpen()) return errno;
  struct stat status;
  if (fstat(source.Get(), &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return EXDEV;

  TemporaryFile copy;
  if (ErrorCode code = copy.CreateBeside(to, status.st_mode & 07777)) return code;
  if (ErrorCode code = CopyAll(source.Get(), copy.Fd())) return code;
  if (ErrorCode code = copy.ApplyPermissions()) return code;
  const timespec times[2] = {status.st_atim, status.st_mtim};
  if (futimens(copy.Fd(), times) != 0) return errno;
  // The source is deleted next: the copy must be on the disk first.
  if (fsync(copy.Fd()) != 0) return errno;
  if (ErrorCode code = copy.Close()) return code;
  if (ErrorCode code = RenameNoReplace(copy.Path(), to)) return code;
  copy.Keep();
  return RemoveSource(from, to);
}

}  // namespace

ErrorCode PosixFileSystem::Move(const std::string& from, const std::string& to) {
  ErrorCode code = RenameNoReplace(from, to);
  if (code != EXDEV) return code;

  struct stat source;
  if (lstat(from.c_str(), &source) != 0) return errno;
  if (S_ISLNK(source.st_mode)) return MoveLinkAcrossVolumes(from, to);
  // A folder is not copied across volumes.
  if (S_ISDIR(source.st_mode)) return EXDEV;
  return MoveFileAcrossVolumes(from, to);
}

}  // namespace korvane
