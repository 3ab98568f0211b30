#include "cli/ConsoleSink.h"

#include <cstdio>
#include <string>

#include "cli/JsonText.h"
#include "cli/Terminal.h"

namespace korvane::cli {

void TextLines::Line(std::string_view text) {
  const std::string shown = TerminalText(text);
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fputc('\n', stdout);
}

void JsonLines::Line(std::string_view text) {
  const std::string object = "{\"type\":\"line\",\"text\":" + JsonString(text) + "}\n";
  std::fputs(object.c_str(), stdout);
}

}  // namespace korvane::cli
