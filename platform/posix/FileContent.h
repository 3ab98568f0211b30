#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace korvane {

// Reads an open regular file in chunks of bounded size, from its start to the size it had when
// opened. The holes of a sparse file come as zeros, without being read.
class ContentReader {
 public:
  ContentReader() = default;
  ContentReader(int fd, std::uint64_t size, bool sparse);

  std::uint64_t Size() const { return size_; }
  // The chunk at offset: empty only at the end. fromHole when it is the zeros of a hole.
  ErrorCode ChunkAt(std::uint64_t offset, std::string_view& chunk, bool& fromHole);

 private:
  // Where the data around offset starts and ends: dataStart > offset when offset is in a hole.
  void FindData(std::uint64_t offset, std::uint64_t& dataStart, std::uint64_t& dataEnd);

  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool sparse_ = false;
  std::vector<char> buffer_;
  std::uint64_t bufferOffset_ = UINT64_MAX;  // the last chunk read is kept: examining a file and
  std::size_t bufferSize_ = 0;               // rewriting it both begin with its first chunk
};

// Writes a stream into a new file, leaving holes where the stream has runs of zeros from holes.
class SparseWriter {
 public:
  explicit SparseWriter(int fd) : fd_(fd) {}
  ErrorCode Write(std::string_view bytes, bool mayBeZeros);
  // Gives the file its length where the stream ended in a hole.
  ErrorCode Finish();

 private:
  int fd_;
  std::uint64_t position_ = 0;
  bool endsInHole_ = false;
};

}  // namespace korvane
