#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace korvane {

// Case folding of ASCII letters alone, whatever the locale: names compare as Windows compares
// them, and every other byte (a UTF-8 sequence included) stays as it is.
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLower(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

// Whether two texts are the same but for the case of their ASCII letters.
inline bool SameAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

}  // namespace korvane
