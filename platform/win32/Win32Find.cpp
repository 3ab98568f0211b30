#include "platform/WildcardMatch.h"
#include "platform/win32/FolderListing.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileSystem.h"

namespace korvane {
namespace {

// The absolute path of a relative folder; "" is the current folder.
ErrorCode MadeAbsolute(const std::string& folder, std::string& absolute) {
  const std::wstring wide = Wide(folder.empty() ? std::string(".") : folder);
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return LastError();
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return LastError();
  full.resize(length);
  if (full.ends_with(L'\\')) full.pop_back();
  absolute = Utf8(full);
  return kSuccess;
}

}  // namespace

// Every entry is listed and matched here, the same way on every platform: the system's own
// matching also takes "?" for no character before a dot and looks at 8.3 short names.
ErrorCode Win32FileSystem::FindEach(const std::string& pattern, const FoundEach& each) {
  const std::size_t separator = pattern.find_last_of("\\/");
  const std::string wanted =
      separator == std::string::npos ? pattern : pattern.substr(separator + 1);
  if (wanted.empty()) return kSuccess;

  // The folder is kept as written; a relative one is made absolute, as a found path must be.
  std::string folder =
      separator == std::string::npos ? std::string() : pattern.substr(0, separator);
  if (separator == std::string::npos || !IsAbsolutePath(pattern)) {
    if (const ErrorCode code = MadeAbsolute(folder, folder)) return code;
  }
  // A listing cut short gives its code, which tells the caller to drop what it was handed.
  return ListFolder(folder, [&](const WIN32_FIND_DATAW& entry) {
    const std::string name = Utf8(entry.cFileName);
    if (MatchesWildcard(wanted, name)) each(folder, name, !KeepsName(entry.cFileName));
  });
}

}  // namespace korvane
