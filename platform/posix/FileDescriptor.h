#pragma once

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
  // Closes now and reports what close said: some file systems only report a failed write here.
  ErrorCode Close();

 private:
  int fd_ = -1;
};

// Writes every byte, through short writes and interruptions.
ErrorCode WriteAll(int fd, const char* data, std::size_t size);
// Appends everything from the current position to the end; sizeHint is how much is expected.
ErrorCode ReadToEnd(int fd, std::string& bytes, std::size_t sizeHint);
// Copies everything from one descriptor to the other.
ErrorCode CopyAll(int from, int to);

}  // namespace korvane
