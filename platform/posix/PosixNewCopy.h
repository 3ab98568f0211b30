#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/posix/FileContent.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/PosixSource.h"

namespace korvane {

// A file being written for a target name. Until published it has no name (O_TMPFILE) or, on file
// systems without anonymous files, a temporary name that only this program makes; either way it
// is gone at the end of the object's life unless it was published.
class PosixNewCopy : public NewCopy {
 public:
  PosixNewCopy() = default;
  ~PosixNewCopy() override;
  PosixNewCopy(const PosixNewCopy&) = delete;
  PosixNewCopy& operator=(const PosixNewCopy&) = delete;

  // Creates the file, empty, in the target's folder.
  ErrorCode CreateFor(const std::string& target, mode_t permissions);
  // On a volume that never reaches a disk: nothing to flush.
  bool InMemory() const { return inMemory_; }

  ErrorCode Write(std::string_view bytes, bool mayBeZeros) override;
  ErrorCode Finish(const SourceFile& source, const ContentRewrite* rewrite) override;
  ErrorCode Status(EntryStatus& status) override;
  ErrorCode Flush() override;
  ErrorCode Publish() override;
  void Unpublish() override;

 private:
  ErrorCode CreateNamed(mode_t permissions);
  ErrorCode LinkAnonymous();
  // Gives the file the source's owner and extended attributes, and exactly these permission bits;
  // an owner the program may not give is no failure. Called once the content is written, since a
  // write can clear the set-user-ID and set-group-ID bits.
  ErrorCode SetOwnerAndPermissions(const PosixSource& source, mode_t permissions);

  FileDescriptor file_;
  std::optional<SparseWriter> writer_;
  std::string folderPath_;
  std::string target_;
  std::string temporary_;  // empty while the file has no name
  mode_t created_ = 0;     // the permissions it was made with
  bool published_ = false;
  bool inMemory_ = false;
};

}  // namespace korvane
