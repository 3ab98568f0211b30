#include "ui/ConsoleFeed.h"

namespace korvane {

namespace {
// The end of the text that can be handed over now, at most `end`.
std::size_t ReadyEnd(std::string_view text, std::size_t begin, std::size_t end) {
  if (end > begin && text[end - 1] == '\r') --end;
  for (std::size_t lead = end; lead > begin && end - lead < 4;) {
    const auto byte = static_cast<unsigned char>(text[--lead]);
    if ((byte & 0xC0) == 0x80) continue;
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return lead + length > end ? lead : end;
  }
  return end;
}
}  // namespace

std::string_view ConsoleFeed::Take(std::string_view console) {
  const std::size_t ready = ReadyEnd(console, handed_, console.size());
  if (ready <= handed_) return {};
  const std::string_view tail = console.substr(handed_, ready - handed_);
  handed_ = ready;
  return tail;
}

}  // namespace korvane
