#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::test {

// One JSON object whose values are strings, integers or booleans, as korvane-cli writes them:
// each value kept as its decoded text ("12", "true", or the string's bytes). Nothing when the
// line is not exactly one valid UTF-8 such object. Bytes escaped as the manual says come back
// as bytes.
std::optional<std::map<std::string, std::string>> ParseJsonLine(std::string_view line);

}  // namespace korvane::test
