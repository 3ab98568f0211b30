/*
 * Converts line ends in memory, byte by byte; FromTextMode gives back exactly what ToTextMode was
 * given.
 */
#include "engine/TextMode.h"

namespace korvane {

std::string FromTextMode(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    // Only the CR right before the LF goes: CR CR LF becomes CR LF.
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') continue;
    text.push_back(bytes[at]);
  }
  return text;
}

std::string ToTextMode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16 + 2);
  for (char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  return bytes;
}

}  // namespace korvane
