/*
 * Converts text between UTF-8 and UTF-16 and readies paths for the wide file calls. Both
 * conversions ask the system for the length, then fill a string of exactly that size. WidePath
 * builds on Wide and falls back to the path as written when the full one cannot be had.
 */
#include "platform/win32/WideText.h"

#include <windows.h>

namespace korvane {
namespace {
// CreateDirectoryW takes 12 characters fewer than the other calls: room for an 8.3 name.
constexpr std::size_t kShortPathLimit = MAX_PATH - 12;

constexpr std::wstring_view kExtended = L"\\\\?\\";
}  // namespace

std::wstring Wide(std::string_view utf8) {
  // The system's conversion fails on a size of zero, so empty text is answered here.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

bool KeepsName(std::wstring_view name) {
  constexpr std::wstring_view kNotInNames = L"<>:\"/\\|?*\uFFFD";
  for (std::size_t at = 0; at < name.size(); ++at) {
    const wchar_t c = name[at];
    if (c < L' ' || kNotInNames.find(c) != std::wstring_view::npos) return false;
    if (IS_LOW_SURROGATE(c)) return false;
    if (IS_HIGH_SURROGATE(c)) {
      // A high surrogate counts only with its low half right behind it; the pair is then stepped
      // over as one character.
      if (at + 1 == name.size() || !IS_LOW_SURROGATE(name[at + 1])) return false;
      ++at;
    }
  }
  return true;
}

bool IsAbsolutePath(std::string_view path) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  if (!path.empty() && separator(path[0])) return true;
  // "C:\a" passes; "C:a" does not, as it depends on the current folder of drive C.
  return path.size() >= 3 && path[1] == ':' && separator(path[2]);
}

std::wstring WidePath(const std::string& utf8) {
  std::wstring wide = Wide(utf8);
  // The limit is 260 - 12 = 248: a path of 247 characters goes out as written, one of 248 is
  // extended.
  if (wide.size() < kShortPathLimit || wide.starts_with(kExtended)) return wide;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  // The first call counts the terminator and a successful second one does not, so a length that
  // reaches needed means the path grew in between.
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  // A share's path "\\server\share" becomes "\\?\UNC\server\share".
  if (full.starts_with(L"\\\\")) return std::wstring(kExtended) + L"UNC" + full.substr(1);
  return std::wstring(kExtended) + full;
}

}  // namespace korvane
