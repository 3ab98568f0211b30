#pragma once

#include <string>

#include "platform/FileSystem.h"
#include "platform/posix/FileDescriptor.h"

namespace korvane {

// A new file beside a target, under a hidden name that no ghost search can match
// ("." + target name + ".XXXXXX.tmp"); removed at the end of its life unless kept.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates the file, empty, readable and writable by its owner only.
  ErrorCode CreateBeside(const std::string& target);
  int Fd() const { return fd_.Get(); }
  const std::string& Path() const { return path_; }
  ErrorCode Close() { return fd_.Close(); }
  // The file has taken its place under another name: nothing is left to remove.
  void Keep() { path_.clear(); }

 private:
  FileDescriptor fd_;
  std::string path_;
};

}  // namespace korvane
