#include "platform/posix/FileContent.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/posix/FileDescriptor.h"
#include "platform/posix/PosixFileSystem.h"

namespace korvane {
namespace {

// Large enough for a whole ordinary ghost in one read, small enough to keep memory flat.
constexpr std::size_t kChunk = 256 << 10;
const char kZeros[kChunk] = {};

bool AllZeros(std::string_view bytes) {
  return bytes.empty() ||
         (bytes.front() == 0 && std::memcmp(bytes.data(), bytes.data() + 1, bytes.size() - 1) == 0);
}

}  // namespace

ContentReader::ContentReader(int fd, std::uint64_t size, bool sparse)
    : fd_(fd), size_(size), sparse_(sparse) {}

void ContentReader::FindData(std::uint64_t offset, std::uint64_t& dataStart,
                             std::uint64_t& dataEnd) {
  dataStart = offset;
  dataEnd = size_;
  if (!sparse_) return;
  const off_t data = lseek(fd_, static_cast<off_t>(offset), SEEK_DATA);
  if (data < 0) {
    // ENXIO: no data after offset, the rest is a hole. Anything else: read it all as data.
    if (errno == ENXIO) dataStart = size_;
    return;
  }
  dataStart = std::min<std::uint64_t>(static_cast<std::uint64_t>(data), size_);
  const off_t hole = lseek(fd_, data, SEEK_HOLE);
  if (hole >= 0) dataEnd = std::min<std::uint64_t>(static_cast<std::uint64_t>(hole), size_);
}

ErrorCode ContentReader::ChunkAt(std::uint64_t offset, std::string_view& chunk, bool& fromHole) {
  fromHole = false;
  chunk = {};
  if (offset >= size_) return kSuccess;
  if (offset == bufferOffset_) {
    chunk = {buffer_.data(), bufferSize_};
    return kSuccess;
  }
  std::uint64_t dataStart, dataEnd;
  FindData(offset, dataStart, dataEnd);
  if (dataStart > offset) {
    fromHole = true;
    chunk = {kZeros, static_cast<std::size_t>(std::min<std::uint64_t>(dataStart - offset, kChunk))};
    return kSuccess;
  }
  // Data that the system reports as ending where it starts is read as a whole chunk: only a read
  // that finds nothing ends the content.
  const std::size_t want =
      dataEnd > offset ? static_cast<std::size_t>(std::min<std::uint64_t>(dataEnd - offset, kChunk))
                       : kChunk;
  // Sized to what is read: most ghosts are a few hundred bytes.
  buffer_.resize(want);
  std::size_t got = 0;
  if (ErrorCode code = ReadAt(fd_, buffer_.data(), want, static_cast<long long>(offset), got))
    return code;
  // A file that shrank since it was opened ends where its bytes end.
  if (got == 0) size_ = offset;
  bufferSize_ = static_cast<std::size_t>(std::min<std::uint64_t>(got, size_ - offset));
  bufferOffset_ = offset;
  chunk = {buffer_.data(), bufferSize_};
  return kSuccess;
}

ErrorCode SparseWriter::Write(std::string_view bytes, bool mayBeZeros) {
  if (bytes.empty()) return kSuccess;
  endsInHole_ = mayBeZeros && AllZeros(bytes);
  if (!endsInHole_) {
    if (ErrorCode code =
            WriteAllAt(fd_, bytes.data(), bytes.size(), static_cast<long long>(position_)))
      return code;
  }
  position_ += bytes.size();
  return kSuccess;
}

ErrorCode SparseWriter::Finish() {
  if (!endsInHole_) return kSuccess;
  return ftruncate(fd_, static_cast<off_t>(position_)) == 0 ? kSuccess : LastError();
}

}  // namespace korvane
