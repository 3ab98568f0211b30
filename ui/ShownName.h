#pragma once

#include <string>
#include <string_view>

namespace korvane {

// A name (a path, a file's title, a first word) as every text of the program shows it, in a
// window's console or box and on a terminal: each control character it holds is written as an
// escape, C0 (line feed and tab included) and DEL as "\x0a", C1 as "\u0085", and so is a byte of
// 0x80 to 0x9F that starts no UTF-8 character ("\x9b"), which an 8-bit terminal takes for a C1
// control. No name can then make a line of its own, a tab of the console's own or a terminal
// sequence. Every other byte stays as it is.
std::string ShownName(std::string_view name);
// The same, appended to text: a run shows names on every line.
void AppendShownName(std::string& text, std::string_view name);

}  // namespace korvane
