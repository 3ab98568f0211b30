#include "platform/win32/Win32Source.h"

#include <algorithm>

#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileSystem.h"

namespace korvane {
namespace {

// Large enough for a whole ordinary ghost in one read, small enough to keep memory flat.
constexpr std::uint64_t kChunk = 256 << 10;

std::uint64_t Joined(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

LARGE_INTEGER TimeOf(const FILETIME& time) {
  LARGE_INTEGER value;
  value.QuadPart = static_cast<LONGLONG>(Joined(time.dwHighDateTime, time.dwLowDateTime));
  return value;
}

}  // namespace

ErrorCode StatusOf(HANDLE handle, EntryStatus& status, BY_HANDLE_FILE_INFORMATION& information) {
  if (!GetFileInformationByHandle(handle, &information)) return LastError();
  const DWORD attributes = information.dwFileAttributes;
  status = {};
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
    status.kind = EntryStatus::Kind::kLink;
  else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    status.kind = EntryStatus::Kind::kFolder;
  else if (GetFileType(handle) == FILE_TYPE_DISK)
    status.kind = EntryStatus::Kind::kFile;
  status.volume = information.dwVolumeSerialNumber;
  status.id = Joined(information.nFileIndexHigh, information.nFileIndexLow);
  status.size = Joined(information.nFileSizeHigh, information.nFileSizeLow);
  status.modified = TimeOf(information.ftLastWriteTime).QuadPart;
  status.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  status.links = information.nNumberOfLinks;
  return kSuccess;
}

ErrorCode Win32Source::Open(const std::string& path, std::unique_ptr<Win32Source>& source,
                            DWORD share) {
  auto opened = std::make_unique<Win32Source>();
  // Backup semantics: a folder opens too, so that it is told apart from a file denied to us.
  opened->handle_.Reset(CreateFileW(
      WidePath(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN,
      nullptr));
  if (!opened->handle_.IsOpen()) return LastError();
  BY_HANDLE_FILE_INFORMATION information;
  if (ErrorCode code = StatusOf(opened->handle_.Get(), opened->status_, information)) return code;
  switch (opened->status_.kind) {
    case EntryStatus::Kind::kLink:
      return kIsLink;
    case EntryStatus::Kind::kFolder:
      return kIsFolder;
    case EntryStatus::Kind::kOther:
      return kNotRegular;
    case EntryStatus::Kind::kFile:
      break;
  }
  FILE_BASIC_INFO& basic = opened->basic_;
  basic.CreationTime = TimeOf(information.ftCreationTime);
  basic.LastAccessTime = TimeOf(information.ftLastAccessTime);
  basic.LastWriteTime = TimeOf(information.ftLastWriteTime);
  basic.ChangeTime.QuadPart = 0;  // the system's to set
  basic.FileAttributes = information.dwFileAttributes;
  opened->end_ = opened->status_.size;
  source = std::move(opened);
  return kSuccess;
}

ErrorCode Win32Source::ChunkAt(std::uint64_t offset, std::string_view& chunk, bool& fromHole) {
  fromHole = false;
  chunk = {};
  if (offset >= end_) return kSuccess;
  if (offset == bufferOffset_) {
    chunk = {buffer_.data(), bufferSize_};
    return kSuccess;
  }
  // Sized to what is read: most ghosts are a few hundred bytes.
  const auto want = static_cast<DWORD>(std::min(end_ - offset, kChunk));
  buffer_.resize(want);
  // The kept chunk is overwritten now, whether the read succeeds or not.
  bufferOffset_ = UINT64_MAX;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  if (!ReadFile(handle_.Get(), buffer_.data(), want, &got, &at)) {
    const ErrorCode code = LastError();
    if (code.Native() != ERROR_HANDLE_EOF) return code;
    got = 0;
  }
  // A file that shrank since it was opened ends where its bytes end.
  if (got == 0) {
    end_ = offset;
    return kSuccess;
  }
  bufferOffset_ = offset;
  bufferSize_ = got;
  chunk = {buffer_.data(), bufferSize_};
  return kSuccess;
}

}  // namespace korvane
