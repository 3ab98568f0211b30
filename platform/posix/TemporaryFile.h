#pragma once

#include <sys/types.h>

#include <string>

#include "platform/FileSystem.h"
#include "platform/posix/FileDescriptor.h"

namespace korvane {

// A new file beside a target, under a hidden name that no ghost search can match
// ("." + target name + "." + six random characters + ".tmp"); removed at the end of its life
// unless kept.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates the file, empty, to take the given permission bits.
  ErrorCode CreateBeside(const std::string& target, mode_t permissions);
  // Gives the file exactly its permission bits, whatever the umask; call it once the content is
  // written, since a write can clear the set-user-ID and set-group-ID bits.
  ErrorCode ApplyPermissions();
  int Fd() const { return fd_.Get(); }
  const std::string& Path() const { return path_; }
  ErrorCode Close() { return fd_.Close(); }
  // The file has taken its place under another name: nothing is left to remove.
  void Keep() { path_.clear(); }

 private:
  FileDescriptor fd_;
  std::string path_;
  mode_t permissions_ = 0;
};

}  // namespace korvane
