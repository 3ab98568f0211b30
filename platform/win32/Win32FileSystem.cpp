#include "platform/win32/Win32FileSystem.h"

#include <algorithm>

#include "platform/TemporaryName.h"
#include "platform/win32/FolderListing.h"
#include "platform/win32/Handle.h"
#include "platform/win32/WideText.h"

namespace korvane {
namespace {

constexpr wchar_t kLockName[] = L"\\.korvane.lock";

// A lock file that no other handle may share and that goes when its handle closes, which the
// system does when the process ends, however it ends. One left by a power cut is opened again.
class LockFile : public FolderLock {
 public:
  explicit LockFile(HANDLE handle) : handle_(handle) {}

 private:
  Handle handle_;
};

}  // namespace

ErrorCode WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), part, &written, nullptr)) return LastError();
    bytes.remove_prefix(written);
  }
  return kSuccess;
}

ErrorCode RemoveFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  const bool readOnly =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (readOnly) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (DeleteFileW(path.c_str())) return kSuccess;
  const ErrorCode code = LastError();
  if (readOnly) SetFileAttributesW(path.c_str(), attributes);
  return code;
}

ErrorCode Win32FileSystem::MakeFolder(const std::string& path) {
  return CreateDirectoryW(WidePath(path).c_str(), nullptr) ? kSuccess : LastError();
}

// Windows finds a name whatever its case on every volume it mounts. A folder marked to tell case
// apart (for Linux programs) is rare and answered as the rest: the answer that never takes one
// entry for two.
ErrorCode Win32FileSystem::NamesIgnoreCase(const std::string&, bool& ignore) {
  ignore = true;
  return kSuccess;
}

// A folder's access is its access control list, inherited from its parent when it is made.
ErrorCode Win32FileSystem::SetPermissions(const std::string&, std::uint32_t) { return kSuccess; }

ErrorCode Win32FileSystem::SetOwner(const std::string&, std::uint32_t, std::uint32_t) {
  return kSuccess;
}

ErrorCode Win32FileSystem::LockFolder(const std::string& folder,
                                      std::unique_ptr<FolderLock>& lock) {
  lock.reset();
  const std::wstring path = WidePath(folder) + kLockName;
  const HANDLE handle =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const ErrorCode code = LastError();
    return code.Native() == ERROR_SHARING_VIOLATION ? kLockHeld : code;
  }
  lock = std::make_unique<LockFile>(handle);
  return kSuccess;
}

ErrorCode Win32FileSystem::LockHeld(const std::string& folder, bool& held) {
  // Only a lock file that is there is opened, shared with no one: one that no run holds (none, or
  // one a power cut left) is not made, changed nor removed.
  held = false;
  const std::wstring path = WidePath(folder) + kLockName;
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return kSuccess;
  }
  const DWORD code = GetLastError();
  held = code == ERROR_SHARING_VIOLATION;
  return held || code == ERROR_FILE_NOT_FOUND ? kSuccess : LastError();
}

void Win32FileSystem::RemoveTemporaries(const std::string& folder) {
  std::vector<std::wstring> temporaries;
  ListFolder(folder, [&](const WIN32_FIND_DATAW& entry) {
    constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if ((entry.dwFileAttributes & kNotAFile) == 0 && IsTemporaryName(Utf8(entry.cFileName)))
      temporaries.push_back(entry.cFileName);
  });
  const std::wstring prefix = WidePath(folder) + L"\\";
  for (const std::wstring& name : temporaries) RemoveFile(prefix + name);
}

ErrorCode Win32FileSystem::RealPath(const std::string& path, std::string& real) {
  // Backup semantics: a folder opens too.
  const Handle handle(CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.IsOpen()) return LastError();
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(handle.Get(), name.data(), static_cast<DWORD>(name.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return LastError();
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(length);
  }
  if (name.starts_with(L"\\\\?\\UNC\\"))
    name = L"\\" + name.substr(7);
  else if (name.starts_with(L"\\\\?\\"))
    name = name.substr(4);
  real = Utf8(name);
  return kSuccess;
}

std::uint64_t Win32FileSystem::FilesLeftToOpen() {
  // A process may hold some sixteen million handles: only memory bounds them.
  return std::uint64_t{1} << 24;
}

}  // namespace korvane
