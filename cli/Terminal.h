#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace korvane::cli {

// Whether the stream is attached to a terminal.
bool IsTerminal(std::FILE* stream);

// A text as the terminal is to show it, never steered by it: the system's line ends ("\r\n"
// becomes "\n"), and every other control character a file name may hold (C0 but tab and line
// feed, DEL, C1) written as an escape, "\x1b" or "\u009b".
std::string TerminalText(std::string_view text);

// Asks a yes-or-no question on standard error and reads the answer from standard input; only
// "y" or "yes" (any case) is a yes, so an empty answer or the end of input is a no.
bool AskYesNo(const std::string& question);

}  // namespace korvane::cli
