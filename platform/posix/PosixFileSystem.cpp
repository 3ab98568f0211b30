#include "platform/posix/PosixFileSystem.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/FileDescriptor.h"
#include "platform/posix/TemporaryFile.h"

namespace korvane {
namespace {

// strerror_r comes in two forms, chosen by the C library: the GNU one returns the text, the
// POSIX one fills the buffer and returns 0.
[[maybe_unused]] const char* ErrorTextOf(const char* text, const char* /*buffer*/) { return text; }
[[maybe_unused]] const char* ErrorTextOf(int result, const char* buffer) {
  return result == 0 ? buffer : "Unknown error";
}

// The code for an entry that is not a regular file.
ErrorCode NotRegular(mode_t mode) {
  if (S_ISLNK(mode)) return ELOOP;
  if (S_ISDIR(mode)) return EISDIR;
  return EINVAL;
}

}  // namespace

ErrorCode PosixFileSystem::MakeFolder(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0 ? kSuccess : errno;
}

ErrorCode PosixFileSystem::SetNormalAttributes(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return errno;
  // Only a regular file has a read-only state to clear; a link is never followed.
  if (!S_ISREG(status.st_mode) || (status.st_mode & S_IWUSR) != 0) return kSuccess;
  return chmod(path.c_str(), (status.st_mode & 07777) | S_IWUSR) == 0 ? kSuccess : errno;
}

ErrorCode PosixFileSystem::ReadAll(const std::string& path, std::string& bytes) {
  bytes.clear();
  // O_NONBLOCK: a FIFO under a ghost's name must not hang the program.
  FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.IsOpen()) return errno;
  struct stat status;
  if (fstat(fd.Get(), &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return NotRegular(status.st_mode);
  ErrorCode code = ReadToEnd(fd.Get(), bytes, static_cast<std::size_t>(status.st_size));
  if (code != kSuccess) bytes.clear();
  return code;
}

ErrorCode PosixFileSystem::ReplaceContent(const std::string& path, const std::string& bytes) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return NotRegular(status.st_mode);

  TemporaryFile replacement;
  if (ErrorCode code = replacement.CreateBeside(path, status.st_mode & 07777)) return code;
  if (ErrorCode code = WriteAll(replacement.Fd(), bytes.data(), bytes.size())) return code;
  if (ErrorCode code = replacement.ApplyPermissions()) return code;
  if (ErrorCode code = replacement.Close()) return code;
  if (rename(replacement.Path().c_str(), path.c_str()) != 0) return errno;
  replacement.Keep();
  return kSuccess;
}

std::string PosixFileSystem::ErrorText(ErrorCode code) {
  char buffer[256] = {};
  return std::string(ErrorTextOf(strerror_r(code, buffer, sizeof buffer), buffer)) + "\r\n";
}

}  // namespace korvane
