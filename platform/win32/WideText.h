#pragma once

#include <string>
#include <string_view>

namespace korvane {

// UTF-8 inside the program, UTF-16 at the system's wide-character calls, so that names outside
// the ANSI code page survive. Invalid sequences become U+FFFD.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// Whether a name found in a folder comes back exactly from its UTF-8 form and names its entry
// again: not with an unpaired surrogate, U+FFFD (what Wine makes of Linux bytes that are not
// UTF-8, and gives back as other bytes), or a character Windows keeps out of names, such as the
// colon of a stream, which Wine shows as the Linux name has it.
bool KeepsName(std::wstring_view name);

// A path as the wide file calls take it: as written while it is short, and past the old limit of
// 260 characters made absolute in the "\\?\" form, which has no limit.
std::wstring WidePath(const std::string& utf8);

// Whether a path names its folder on its own: "C:\...", "\\server\..." or "\...".
bool IsAbsolutePath(std::string_view path);

}  // namespace korvane
