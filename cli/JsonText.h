#pragma once

#include <string>
#include <string_view>

namespace korvane::cli {

// The text as a JSON string, quotes included, always valid UTF-8: quote, backslash and control
// characters are escaped; UTF-8 characters pass through as they are. Each byte that starts no
// UTF-8 character (and each byte of U+10FF80 to U+10FFFF, which the escape uses) is written as the
// code point U+10FF00 plus the byte's value, so that a reader gets the bytes back: "\udbff\udfff"
// for the byte FF.
std::string JsonString(std::string_view text);

}  // namespace korvane::cli
