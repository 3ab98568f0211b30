#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win32/Handle.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileSystem.h"

namespace korvane {
namespace {

class Win32AppendFile : public AppendFile {
 public:
  explicit Win32AppendFile(HANDLE handle) : handle_(handle) {}

  ErrorCode Append(std::string_view bytes) override {
    while (!bytes.empty()) {
      const DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      DWORD written = 0;
      if (!WriteFile(handle_.Get(), bytes.data(), part, &written, nullptr)) return LastError();
      bytes.remove_prefix(written);
    }
    return kSuccess;
  }
  ErrorCode Flush() override { return FlushFileBuffers(handle_.Get()) ? kSuccess : LastError(); }

 private:
  Handle handle_;
};

}  // namespace

ErrorCode Win32FileSystem::EntryExists(const std::string& path) {
  return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES ? kSuccess
                                                                               : LastError();
}

ErrorCode Win32FileSystem::StateFolder(std::string& folder) {
  // %LOCALAPPDATA%; where the variable is not set, the folder the shell knows it by.
  std::wstring local(GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0), L'\0');
  local.resize(local.empty() ? 0
                             : GetEnvironmentVariableW(L"LOCALAPPDATA", local.data(),
                                                       static_cast<DWORD>(local.size())));
  if (local.empty()) {
    PWSTR known = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &known)))
      local = known;
    CoTaskMemFree(known);
  }
  // A folder that cannot be had is still named, for the message that reports it.
  const std::string company =
      (local.empty() ? std::string("%LOCALAPPDATA%") : Utf8(local)) + kSeparator + "Ombrel";
  folder = company + kSeparator + "Korvane";
  if (local.empty()) return ERROR_PATH_NOT_FOUND;
  for (const std::string& level : {company, folder})
    if (!CreateDirectoryW(WidePath(level).c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS)
      return LastError();
  return kSuccess;
}

ErrorCode Win32FileSystem::OpenAppendFile(const std::string& path, bool create,
                                          std::unique_ptr<AppendFile>& file) {
  const HANDLE handle =
      CreateFileW(WidePath(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                  create ? CREATE_NEW : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  file = std::make_unique<Win32AppendFile>(handle);
  return kSuccess;
}

ErrorCode Win32FileSystem::ReadSmallFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  Handle handle(CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.IsOpen()) return LastError();
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle.Get(), buffer, sizeof buffer, &got, nullptr)) return LastError();
    if (got == 0) return kSuccess;
    bytes.append(buffer, got);
  }
}

}  // namespace korvane
