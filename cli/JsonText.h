#pragma once

#include <string>
#include <string_view>

namespace korvane::cli {

// The text as a JSON string, quotes included: quote, backslash and control characters are
// escaped; every other byte, UTF-8 included, passes through as it is.
std::string JsonString(std::string_view text);

}  // namespace korvane::cli
