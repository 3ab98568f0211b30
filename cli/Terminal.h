#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace korvane::cli {

// Whether the stream is attached to a terminal.
bool IsTerminal(std::FILE* stream);

// The engine's text with the system's line ends: "\r\n" becomes "\n".
std::string SystemLineEnds(std::string_view text);

// Asks a yes-or-no question on standard error and reads the answer from standard input; only
// "y" or "yes" (any case) is a yes, so an empty answer or the end of input is a no.
bool AskYesNo(const std::string& question);

}  // namespace korvane::cli
