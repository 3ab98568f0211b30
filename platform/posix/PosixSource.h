#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/posix/FileContent.h"
#include "platform/posix/FileDescriptor.h"

namespace korvane {

// What an entry is, from what the system says of it.
EntryStatus StatusOf(const struct stat& status);

// A regular file opened to be read, never through a symbolic link.
class PosixSource : public SourceFile {
 public:
  // ELOOP for a link, EISDIR for a folder, EINVAL for anything else that is not a regular file.
  static ErrorCode Open(const std::string& path, std::unique_ptr<PosixSource>& source);

  const EntryStatus& Status() const override { return status_; }
  ErrorCode ChunkAt(std::uint64_t offset, std::string_view& chunk, bool& fromHole) override {
    return reader_.ChunkAt(offset, chunk, fromHole);
  }
  const struct stat& Stat() const { return stat_; }
  int Descriptor() const { return fd_.Get(); }

 private:
  FileDescriptor fd_;
  struct stat stat_ {};
  EntryStatus status_;
  ContentReader reader_;
};

}  // namespace korvane
