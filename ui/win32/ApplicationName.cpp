/*
 * Takes the program's name from the path of the running executable, with a fixed name when Windows
 * gives no path.
 */
#include "ui/win32/ApplicationName.h"

#include <windows.h>

namespace korvane {

std::wstring ApplicationName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"Korvane";
    // A truncated path fills the whole buffer, so only a length below its size proves the path
    // complete.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
  const std::size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

}  // namespace korvane
