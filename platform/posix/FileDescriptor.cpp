#include "platform/posix/FileDescriptor.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace korvane {
namespace {

constexpr std::size_t kChunk = 1 << 16;

// One read, repeated when a signal interrupts it; the count, or -1 with errno set.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
  ssize_t count;
  do {
    count = read(fd, buffer, size);
  } while (count < 0 && errno == EINTR);
  return count;
}

}  // namespace

FileDescriptor::~FileDescriptor() { Close(); }

ErrorCode FileDescriptor::Close() {
  if (fd_ < 0) return kSuccess;
  // The descriptor is released even when close fails, so it is never closed twice.
  int result = close(fd_);
  fd_ = -1;
  return (result == 0 || errno == EINTR) ? kSuccess : errno;
}

ErrorCode WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return kSuccess;
}

ErrorCode ReadToEnd(int fd, std::string& bytes, std::size_t sizeHint) {
  // One byte more than expected, so a file of the expected size ends after one more read.
  std::size_t want = sizeHint + 1;
  for (;;) {
    std::size_t used = bytes.size();
    bytes.resize(used + want);
    ssize_t count = ReadSome(fd, bytes.data() + used, want);
    bytes.resize(used + (count > 0 ? static_cast<std::size_t>(count) : 0));
    if (count == 0) return kSuccess;
    if (count < 0) return errno;
    want = std::max(want, kChunk);
  }
}

ErrorCode CopyAll(int from, int to) {
  std::vector<char> buffer(kChunk);
  for (;;) {
    ssize_t count = ReadSome(from, buffer.data(), buffer.size());
    if (count == 0) return kSuccess;
    if (count < 0) return errno;
    if (ErrorCode code = WriteAll(to, buffer.data(), static_cast<std::size_t>(count))) return code;
  }
}

}  // namespace korvane
