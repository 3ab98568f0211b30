#pragma once

#include <sys/types.h>

#include <string>

#include "platform/FileSystem.h"
#include "platform/posix/FileDescriptor.h"

namespace korvane {

// A file being written for a target name, which appears under that name only once it is
// complete and on the disk. Until then it has no name (O_TMPFILE) or, on file systems without
// anonymous files, a temporary name that only this program makes; either way it is gone at the end
// of the object's life unless it was published.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Creates the file, empty, in the target's folder.
  ErrorCode CreateFor(const std::string& target, mode_t permissions);
  int Fd() const { return file_.Get(); }
  // Gives the file an owner and exactly these permission bits; an owner the program may not give
  // is no failure. Call it once the content is written, since a write can clear the set-user-ID
  // and set-group-ID bits.
  ErrorCode SetOwnerAndPermissions(uid_t owner, gid_t group, mode_t permissions);
  // Flushes the file to the disk, links it in under the target name without replacing an entry
  // (EEXIST), and flushes the folder, so that the name survives a power cut.
  ErrorCode Publish();

 private:
  ErrorCode CreateNamed(mode_t permissions);
  ErrorCode LinkAnonymous();

  FileDescriptor folder_;
  FileDescriptor file_;
  std::string folderPath_;
  std::string target_;
  std::string temporary_;  // empty while the file has no name
};

}  // namespace korvane
