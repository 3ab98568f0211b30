#pragma once

#include <string>
#include <string_view>

namespace korvane {

// UTF-8 inside the program, UTF-16 at the system's wide-character calls, so that names outside
// the ANSI code page survive. Invalid sequences become U+FFFD.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// A path as the wide file calls take it: as written while it is short, and past the old limit of
// 260 characters made absolute in the "\\?\" form, which has no limit.
std::wstring WidePath(const std::string& utf8);

// Whether a path names its folder on its own: "C:\...", "\\server\..." or "\...".
bool IsAbsolutePath(std::string_view path);

}  // namespace korvane
