/*
 * Makes a name fit to show by replacing control characters with visible escapes, in one pass that
 * lets other UTF-8 characters through.
 */
#include "ui/ShownName.h"

namespace korvane {

namespace {
constexpr char kHex[] = "0123456789abcdef";
}  // namespace

void AppendShownName(std::string& shown, std::string_view name) {
  const auto escape = [&shown](const char* prefix, unsigned char byte) {
    shown += prefix;
    shown += kHex[byte >> 4];
    shown += kHex[byte & 0xf];
  };
  int follow = 0;  // continuation bytes the current UTF-8 character still takes
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // Within a character these bytes are no controls: in C3 89 the 89 passes, while alone it
    // becomes \x89.
    if (follow > 0 && (byte & 0xC0) == 0x80) {
      --follow;
      shown.push_back(name[i]);
      continue;
    }
    follow = 0;
    const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      escape("\\u00", next);
      ++i;
    } else if (byte < 0x20 || (byte >= 0x7F && byte <= 0x9F)) {
      escape("\\x", byte);
    } else {
      follow = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
      shown.push_back(name[i]);
    }
  }
}

std::string ShownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  AppendShownName(shown, name);
  return shown;
}

}  // namespace korvane
