#include "platform/WildcardMatch.h"

#include <algorithm>
#include <vector>

#include "platform/AsciiCase.h"

namespace korvane {
namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The index just past the UTF-8 sequence that starts at i.
std::size_t NextCharacter(std::string_view text, std::size_t i) {
  ++i;
  while (i < text.size() && IsContinuation(text[i])) ++i;
  return i;
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  // The shape of every search the program makes, '*' then plain bytes, read without the general
  // walk below: the name ends with those bytes, and they start where the '*' can end, at the
  // name's start or at a character's.
  if (pattern.starts_with('*') && pattern.find_first_of("*?", 1) == std::string_view::npos) {
    const std::string_view tail = pattern.substr(1);
    if (name.size() < tail.size()) return false;
    const std::size_t start = name.size() - tail.size();
    return (start == 0 || start == name.size() || !IsContinuation(name[start])) &&
           SameAsciiCase(name.substr(start), tail);
  }
  // The places in the name where the pattern read so far can end, taken byte of the pattern by
  // byte. A byte of the pattern may match a byte inside a character, so a '*' may start there, and
  // it then ends only at that place or at a later character's start: where a '*' starts matters,
  // and resuming only after the last one would miss a match that an earlier one makes.
  std::vector<char> ends(name.size() + 1, 0);
  std::vector<char> next(name.size() + 1);
  ends[0] = 1;
  for (const char c : pattern) {
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    bool afterAny = false;  // an end lies before this place
    for (std::size_t n = 0; n <= name.size(); ++n) {
      if (c == '*') {
        const bool characterStart = n == name.size() || !IsContinuation(name[n]);
        if (ends[n] || (afterAny && characterStart)) next[n] = any = true;
        afterAny = afterAny || ends[n];
      } else if (ends[n] && n < name.size()) {
        if (c == '?') {
          next[NextCharacter(name, n)] = any = true;
        } else if (AsciiLower(c) == AsciiLower(name[n])) {
          next[n + 1] = any = true;
        }
      }
    }
    if (!any) return false;
    ends.swap(next);
  }
  return ends[name.size()] != 0;
}

}  // namespace korvane
