#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The new bytes of a .grec file: its text (read in text mode) with the tag inserted into the first
// word, written back in text mode. The first word is the text before the first space (0x20); tabs
// and line ends belong to it. Nothing when the text has no first word to tag: no space, a first
// word of fewer than two characters, or a NUL or Ctrl-Z byte inside it (the old converter's text
// ended there, so it saw no space).
std::optional<std::string> RewriteFirstWord(std::string_view bytes, std::string_view tag);

}  // namespace korvane
