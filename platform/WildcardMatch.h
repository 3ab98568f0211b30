#pragma once

#include <string_view>

namespace korvane {

// True when the name matches the pattern: '*' stands for any run of characters, '?' for exactly
// one (a whole UTF-8 sequence), and every other byte compares ASCII case-insensitively.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace korvane
