#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/win32/Handle.h"

namespace korvane {

// What an open entry is, from what the system says of its handle.
ErrorCode StatusOf(HANDLE handle, EntryStatus& status, BY_HANDLE_FILE_INFORMATION& information);

// A regular file opened to be read, never through a link or other reparse point.
class Win32Source : public SourceFile {
 public:
  // Shared with readers and with deleters by default: a writer in the middle of a copy would make
  // it torn.
  static constexpr DWORD kShareWithReaders = FILE_SHARE_READ | FILE_SHARE_DELETE;

  // kIsLink for a reparse point, kIsFolder for a folder, kNotRegular for anything else that is not
  // a file on a disk.
  static ErrorCode Open(const std::string& path, std::unique_ptr<Win32Source>& source,
                        DWORD share = kShareWithReaders);

  const EntryStatus& Status() const override { return status_; }
  ErrorCode ChunkAt(std::uint64_t offset, std::string_view& chunk, bool& fromHole) override;
  // Its times and attributes, which an exact copy takes.
  const FILE_BASIC_INFO& Basic() const { return basic_; }

 private:
  Handle handle_;
  EntryStatus status_;
  FILE_BASIC_INFO basic_{};
  std::uint64_t end_ = 0;  // where the content ends: its size when opened, less if it shrank
  std::vector<char> buffer_;
  std::uint64_t bufferOffset_ = UINT64_MAX;  // the last chunk read is kept: examining a file and
  std::size_t bufferSize_ = 0;               // rewriting it both begin with its first chunk
};

}  // namespace korvane
