#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace korvane::cli {

// Whether the stream is attached to a terminal.
bool IsTerminal(std::FILE* stream);

// A text of the program as the terminal is to show it, never steered by it: its own line ends and
// tabs as the terminal's ("\r\n" becomes "\n"), and every other control character written as a
// name's are (ShownName). The names in the text are escaped already, their tabs and line feeds
// included.
std::string TerminalText(std::string_view text);

// Asks a yes-or-no question on standard error and reads the answer from standard input; only
// "y" or "yes" (any case) is a yes, so an empty answer or the end of input is a no.
bool AskYesNo(const std::string& question);

}  // namespace korvane::cli
