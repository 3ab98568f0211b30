#include "platform/posix/FileDescriptor.h"

#include <errno.h>
#include <unistd.h>

#include <vector>

namespace korvane {
namespace {

constexpr std::size_t kReadChunk = 1 << 14;
constexpr std::size_t kCopyChunk = 1 << 17;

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
  // Room for one byte more than expected: reaching exactly the expected size, short of that
  // byte, is the end, without one more read to find nothing.
  std::size_t used = bytes.size();
  std::size_t room = sizeHint + 1;
  bytes.resize(used + room);
  std::size_t got = 0;
  ssize_t count;
  do {
    count = ReadSome(fd, bytes.data() + used + got, room - got);
    if (count > 0) got += static_cast<std::size_t>(count);
  } while (count > 0 && got < sizeHint);
  ErrorCode code = count < 0 ? errno : kSuccess;
  bytes.resize(used + got);
  if (code != kSuccess || got <= sizeHint) return code;

  // The file has grown since its size was taken: read on until the end.
  char chunk[kReadChunk];
  for (;;) {
    count = ReadSome(fd, chunk, sizeof chunk);
    if (count == 0) return kSuccess;
    if (count < 0) return errno;
    bytes.append(chunk, static_cast<std::size_t>(count));
  }
}

ErrorCode CopyAll(int from, int to) {
  std::vector<char> buffer(kCopyChunk);
  for (;;) {
    ssize_t count = ReadSome(from, buffer.data(), buffer.size());
    if (count == 0) return kSuccess;
    if (count < 0) return errno;
    if (ErrorCode code = WriteAll(to, buffer.data(), static_cast<std::size_t>(count))) return code;
  }
}

}  // namespace korvane
