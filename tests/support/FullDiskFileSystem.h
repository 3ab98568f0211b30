#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FileSystemWrapper.h"

namespace korvane::test {

// A file system whose journal files take only so many bytes more, then fail as a full disk
// does: what fits of the write is written.
class FullDiskFileSystem : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;

  ErrorCode OpenAppendFile(const std::string& path, bool create,
                           std::unique_ptr<AppendFile>& file) override {
    if (noNewFile && create) return EntryExists(path) == kSuccess ? kFileExists : kDiskFull;
    std::unique_ptr<AppendFile> real;
    if (ErrorCode code = FileSystemWrapper::OpenAppendFile(path, create, real)) return code;
    file = std::make_unique<Limited>(std::move(real), room);
    return kSuccess;
  }

  // Bytes any journal may still take; unlimited by default.
  std::size_t room = static_cast<std::size_t>(-1);
  bool noNewFile = false;  // no file can be made, though those there can be opened

 private:
  class Limited : public AppendFile {
   public:
    Limited(std::unique_ptr<AppendFile> real, std::size_t& room)
        : real_(std::move(real)), room_(room) {}
    ErrorCode Append(std::string_view bytes) override {
      const std::size_t fits = std::min(room_, bytes.size());
      room_ -= fits;
      written_ += fits;
      if (ErrorCode code = real_->Append(bytes.substr(0, fits))) return code;
      return fits == bytes.size() ? kSuccess : kDiskFull;
    }
    ErrorCode Flush() override { return real_->Flush(); }
    // The bytes cut make room again.
    ErrorCode CutBack(std::uint64_t size) override {
      if (size < written_) {
        room_ += static_cast<std::size_t>(written_ - size);
        written_ = size;
      }
      return real_->CutBack(size);
    }

   private:
    std::unique_ptr<AppendFile> real_;
    std::size_t& room_;
    std::uint64_t written_ = 0;
  };
};

}  // namespace korvane::test
