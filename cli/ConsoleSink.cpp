/*
 * Prints console lines on standard output after passing them through TerminalText.
 */
#include "cli/ConsoleSink.h"

#include <cstdio>
#include <string>

#include "cli/Terminal.h"

namespace korvane::cli {

void TextLines::Line(std::string_view text) {
  const std::string shown = TerminalText(text);
  // Writing by length keeps a zero byte from cutting the line short.
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace korvane::cli
