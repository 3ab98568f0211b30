#include "platform/win32/MoveSteps.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/TemporaryName.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileSystem.h"

namespace korvane {
namespace {

// Large enough for a whole ordinary ghost in one read, small enough to keep memory flat.
constexpr std::uint64_t kChunk = 256 << 10;

using Sink = std::function<ErrorCode(std::string_view)>;

ErrorCode ReadAt(HANDLE handle, std::uint64_t offset, char* buffer, std::size_t want,
                 std::size_t& got) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  got = 0;
  if (!ReadFile(handle, buffer, static_cast<DWORD>(want), &read, &at)) {
    const ErrorCode code = LastError();
    return code == ERROR_HANDLE_EOF ? kSuccess : code;
  }
  got = read;
  return kSuccess;
}

ErrorCode WriteAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), piece, &written, nullptr)) return LastError();
    bytes.remove_prefix(written);
  }
  return kSuccess;
}

// A buffer for one chunk, no larger than the file: most ghosts are a few hundred bytes.
std::string ChunkBuffer(const Source& source) {
  return std::string(static_cast<std::size_t>(std::clamp<std::uint64_t>(source.size, 1, kChunk)),
                     '\0');
}

// Hands the sink the source's content in chunks, rewritten when a rewrite is given.
ErrorCode Stream(Source& source, ContentRewrite* rewrite, const Sink& sink) {
  std::string buffer = ChunkBuffer(source);
  std::string out;
  for (std::uint64_t offset = 0;;) {
    std::size_t got = 0;
    if (ErrorCode code = ReadAt(source.handle.Get(), offset, buffer.data(), buffer.size(), got))
      return code;
    if (got == 0) return kSuccess;
    const std::string_view chunk(buffer.data(), got);
    if (rewrite != nullptr) {
      out.clear();
      rewrite->Rewrite(offset, chunk, out);
      if (ErrorCode code = sink(out)) return code;
    } else if (ErrorCode code = sink(chunk)) {
      return code;
    }
    offset += got;
  }
}

// Deletes a file whatever its attributes.
void DeleteAnyway(const std::wstring& path) {
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
}

// A temporary file in the folder of `to`, created empty; never an existing file.
ErrorCode CreateTemporary(const std::string& to, Handle& file, std::wstring& path) {
  const std::size_t separator = to.find_last_of("\\/");
  const std::string folder = separator == std::string::npos ? "." : to.substr(0, separator);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    path = WidePath(folder + '\\' + TemporaryName());
    file.Reset(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.IsOpen()) return kSuccess;
    const ErrorCode code = LastError();
    if (code != kFileExists) return code;
  }
  return kFileExists;
}

// Whether an open file holds exactly the bytes the sink is handed.
class Comparer {
 public:
  explicit Comparer(HANDLE file) : file_(file) {}

  ErrorCode Compare(std::string_view bytes) {
    buffer_.resize(std::max(buffer_.size(), bytes.size()));
    std::size_t got = 0;
    if (ErrorCode code = ReadAt(file_, offset_, buffer_.data(), bytes.size(), got)) return code;
    same_ = same_ && got == bytes.size() && std::memcmp(buffer_.data(), bytes.data(), got) == 0;
    offset_ += got;
    return kSuccess;
  }
  // Same so far, and nothing more in the file.
  ErrorCode Finish(bool& same) {
    char extra;
    std::size_t got = 0;
    if (ErrorCode code = ReadAt(file_, offset_, &extra, 1, got)) return code;
    same = same_ && got == 0;
    return kSuccess;
  }

 private:
  HANDLE file_;
  std::uint64_t offset_ = 0;
  std::string buffer_;
  bool same_ = true;
};

}  // namespace

ErrorCode Source::Open(const std::string& path, DWORD access) {
  handle.Reset(CreateFileW(WidePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle.IsOpen()) return LastError();
  if (!GetFileInformationByHandleEx(handle.Get(), FileBasicInfo, &basic, sizeof basic))
    return LastError();
  if (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return kIsLink;
  if (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_DIRECTORY;
  if (GetFileType(handle.Get()) != FILE_TYPE_DISK) return ERROR_BAD_FILE_TYPE;
  LARGE_INTEGER length;
  if (!GetFileSizeEx(handle.Get(), &length)) return LastError();
  size = static_cast<std::uint64_t>(length.QuadPart);
  return kSuccess;
}

ErrorCode Examine(Source& source, ContentRewrite& rewrite, ContentRewrite::Verdict& verdict) {
  std::string buffer = ChunkBuffer(source);
  for (std::uint64_t offset = 0;;) {
    std::size_t got = 0;
    if (ErrorCode code = ReadAt(source.handle.Get(), offset, buffer.data(), buffer.size(), got))
      return code;
    offset += got;
    const bool atEnd = got == 0 || offset >= source.size;
    verdict = rewrite.Examine(std::string_view(buffer.data(), got), atEnd);
    if (verdict != ContentRewrite::Verdict::kNeedMore) return kSuccess;
    if (atEnd) {
      verdict = ContentRewrite::Verdict::kKeep;
      return kSuccess;
    }
  }
}

ErrorCode WriteCopy(Source& source, const std::string& to, ContentRewrite* rewrite,
                    bool keepBasic) {
  Handle file;
  std::wstring temporary;
  if (ErrorCode code = CreateTemporary(to, file, temporary)) return code;
  ErrorCode code = Stream(source, rewrite,
                          [&file](std::string_view bytes) { return WriteAll(file.Get(), bytes); });
  if (code == kSuccess && keepBasic) {
    FILE_BASIC_INFO basic = source.basic;
    basic.ChangeTime.QuadPart = 0;  // the system's to set
    if (!SetFileInformationByHandle(file.Get(), FileBasicInfo, &basic, sizeof basic))
      code = LastError();
  }
  // On the disk before it has its name, so the name never shows a partial ghost.
  if (code == kSuccess && !FlushFileBuffers(file.Get())) code = LastError();
  file.Close();
  if (code == kSuccess &&
      !MoveFileExW(temporary.c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH))
    code = LastError();
  if (code != kSuccess) DeleteAnyway(temporary);
  return code;
}

ErrorCode RemoveSource(const std::string& from, const std::string& to) {
  const std::wstring source = WidePath(from);
  const DWORD attributes = GetFileAttributesW(source.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(source.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (DeleteFileW(source.c_str())) return kSuccess;
  const ErrorCode code = LastError();
  if (code == ERROR_FILE_NOT_FOUND) return kSuccess;
  if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(source.c_str(), attributes);
  DeleteAnyway(WidePath(to));
  return code;
}

ErrorCode CompleteIfSame(const std::string& from, const std::string& to, ContentRewrite* rewrite) {
  Source source;
  if (ErrorCode code = source.Open(from)) {
    const bool notAFile = code == kIsLink || code == ERROR_DIRECTORY ||
                          code == ERROR_ACCESS_DENIED || code == ERROR_BAD_FILE_TYPE;
    return notAFile ? kFileExists : code;
  }
  // Written to, so it can be flushed; one that may not be written is compared only.
  Source existing;
  ErrorCode code = existing.Open(to, GENERIC_READ | GENERIC_WRITE);
  const bool flushable = code == kSuccess;
  if (code == ERROR_ACCESS_DENIED) code = existing.Open(to);
  // Not a file this move could have made: a folder, a link, one that cannot be read.
  if (code != kSuccess) return kFileExists;
  bool same = false;
  // A copy as it is has the source's length; a rewritten one is compared through.
  if (rewrite != nullptr || existing.size == source.size) {
    Comparer comparer(existing.handle.Get());
    if (ErrorCode failed = Stream(source, rewrite, [&comparer](std::string_view bytes) {
          return comparer.Compare(bytes);
        }))
      return failed;
    if (ErrorCode failed = comparer.Finish(same)) return failed;
  }
  if (!same) return kFileExists;
  if (flushable && !FlushFileBuffers(existing.handle.Get())) return LastError();
  source.handle.Close();
  existing.handle.Close();
  const std::wstring old = WidePath(from);
  SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (DeleteFileW(old.c_str())) return kSuccess;
  const ErrorCode failed = LastError();
  return failed == ERROR_FILE_NOT_FOUND ? kSuccess : failed;
}

}  // namespace korvane
