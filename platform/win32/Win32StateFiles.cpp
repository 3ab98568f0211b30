#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ContentStream.h"
#include "platform/win32/Handle.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Source.h"

namespace korvane {
namespace {

class Win32AppendFile : public AppendFile {
 public:
  explicit Win32AppendFile(HANDLE handle) : handle_(handle) {}

  ErrorCode Append(std::string_view bytes) override { return WriteAll(handle_.Get(), bytes); }
  ErrorCode Flush() override { return FlushFileBuffers(handle_.Get()) ? kSuccess : LastError(); }
  ErrorCode CutBack(std::uint64_t size) override {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(handle_.Get(), at, nullptr, FILE_BEGIN) && SetEndOfFile(handle_.Get())
               ? kSuccess
               : LastError();
  }

 private:
  Handle handle_;
};

}  // namespace

// A folder's read-only attribute does not keep its entries from being added or removed, and
// access lists are the system's to apply when the files are moved: a folder that exists may be
// changed as far as the program can tell beforehand.
ErrorCode Win32FileSystem::CanChange(const std::string& folder) { return EntryExists(folder); }

ErrorCode Win32FileSystem::EntryExists(const std::string& path) {
  return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES ? kSuccess
                                                                               : LastError();
}

ErrorCode Win32FileSystem::StateFolder(std::string& folder, bool make) {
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
  if (local.empty()) return kPathNotFound;
  if (!make) return EntryExists(folder);
  for (const std::string& level : {company, folder})
    if (!CreateDirectoryW(WidePath(level).c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS)
      return LastError();
  return kSuccess;
}

ErrorCode Win32FileSystem::OpenAppendFile(const std::string& path, bool create,
                                          std::unique_ptr<AppendFile>& file) {
  const HANDLE handle =
      CreateFileW(WidePath(path).c_str(), FILE_APPEND_DATA | FILE_WRITE_DATA, FILE_SHARE_READ,
                  nullptr, create ? CREATE_NEW : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastError();
  // Writes go where the file pointer is, which only this handle moves: to the end, as appends,
  // and back where a cut left the file.
  if (LARGE_INTEGER none{}; !create && !SetFilePointerEx(handle, none, nullptr, FILE_END)) {
    const ErrorCode code = LastError();
    CloseHandle(handle);
    return code;
  }
  file = std::make_unique<Win32AppendFile>(handle);
  return kSuccess;
}

ErrorCode Win32FileSystem::ReadSmallFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::unique_ptr<SourceFile> source;
  if (ErrorCode code = OpenStateFile(path, source)) return code;
  return ReadWhole(*source, bytes);
}

ErrorCode Win32FileSystem::OpenStateFile(const std::string& path,
                                         std::unique_ptr<SourceFile>& file) {
  std::unique_ptr<Win32Source> source;
  // Shared with writers: a journal is read while its run may still append to it.
  if (ErrorCode code =
          Win32Source::Open(path, source, Win32Source::kShareWithReaders | FILE_SHARE_WRITE))
    return code;
  file = std::move(source);
  return kSuccess;
}

}  // namespace korvane
