/*
 * Wraps the raw descriptor calls so that callers get an ErrorCode, with interrupted reads, writes
 * and flushes repeated here. Reads and writes carry their own offset and leave the descriptor's
 * position alone, so neither disturbs the other on one file. CreateFreshFile hands its file over
 * in a FileDescriptor, whose destructor closes it.
 */
#include "platform/posix/FileDescriptor.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/TemporaryName.h"
#include "platform/posix/PosixFileSystem.h"

namespace korvane {

FileDescriptor::~FileDescriptor() { Close(); }

ErrorCode FileDescriptor::Close() {
  if (fd_ < 0) return kSuccess;
  // The descriptor is released even when close fails, so it is never closed twice.
  int result = close(fd_);
  fd_ = -1;
  // An interrupted close counts as done, since Linux has freed the descriptor by then.
  return (result == 0 || errno == EINTR) ? kSuccess : LastError();
}

ErrorCode CreateFreshFile(const std::string& folder, std::string (*name)(), mode_t permissions,
                          FileDescriptor& fd, std::string& path) {
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::string fresh = folder + name();
    // O_EXCL: an existing file is never reused.
    fd.Reset(OpenRetried(
        [&] { return open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions); }));
    if (fd.IsOpen()) {
      path = std::move(fresh);
      return kSuccess;
    }
    // Only a name clash earns another try; a missing folder would fail the same way each time.
    if (errno != EEXIST) return LastError();
  }
  return kFileExists;
}

ErrorCode WriteAllAt(int fd, const char* data, std::size_t size, long long offset) {
  while (size > 0) {
    ssize_t written = pwrite(fd, data, size, offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    offset += written;
  }
  return kSuccess;
}

ErrorCode ReadAt(int fd, char* buffer, std::size_t size, long long offset, std::size_t& got) {
  got = 0;
  while (got < size) {
    ssize_t count = pread(fd, buffer + got, size - got, offset + static_cast<long long>(got));
    if (count < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    // Zero bytes means the end of the file: 100 bytes asked for at offset 250 of a 300-byte file
    // leave got at 50.
    if (count == 0) break;
    got += static_cast<std::size_t>(count);
  }
  return kSuccess;
}

ErrorCode Flush(int fd) {
  while (fsync(fd) != 0)
    if (errno != EINTR) return LastError();
  return kSuccess;
}

ErrorCode FlushFolder(int fd) {
  ErrorCode code = Flush(fd);
  // Other codes, such as EIO, still reach the caller.
  return code.Native() == EINVAL || code.Native() == EROFS ? kSuccess : code;
}

}  // namespace korvane
