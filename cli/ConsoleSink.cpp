#include "cli/ConsoleSink.h"

#include <cstdio>

namespace korvane::cli {

void TextLines::Line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace korvane::cli
