#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "platform/FileSystem.h"

namespace korvane {

// An open file descriptor, closed at the end of its life.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return fd_; }
  // Takes a newly opened descriptor, closing the one held before.
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  bool IsOpen() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it: something else closes it now.
  void Release() { fd_ = -1; }
  // Closes now and reports what close said: some file systems only report a failed write here.
  ErrorCode Close();

 private:
  int fd_ = -1;
};

// Opens through interruptions: a signal that arrives while an open waits (on a network or FUSE
// volume) is no failure. The call is open or openat with its arguments.
template <typename Open>
int OpenRetried(Open open) {
  for (;;) {
    const int fd = open();
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// Creates a file for writing under a fresh name that `name` gives, never reusing an existing
// file: folder (empty for the working folder, else ending with a separator) and the name make
// path, which is set only once the file is there.
ErrorCode CreateFreshFile(const std::string& folder, std::string (*name)(), mode_t permissions,
                          FileDescriptor& fd, std::string& path);
// Writes every byte at the given offset, through short writes and interruptions.
ErrorCode WriteAllAt(int fd, const char* data, std::size_t size, long long offset);
// Reads up to size bytes at the given offset, through interruptions; fewer only at the end.
ErrorCode ReadAt(int fd, char* buffer, std::size_t size, long long offset, std::size_t& got);
// Flushes a file's content and its entry data to the disk.
ErrorCode Flush(int fd);
// Flushes a folder's entries to the disk. A file system that cannot is no failure.
ErrorCode FlushFolder(int fd);

}  // namespace korvane
