// Names and paths: the path helpers, the wildcard match, the names of temporary files and the tag
// insertion, each held to what its header promises. The input is two texts split at the first
// NUL: a pattern, root or tag, then a name or path.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/TagInsertion.h"
#include "fuzz/Check.h"
#include "platform/Path.h"
#include "platform/TemporaryName.h"
#include "platform/WildcardMatch.h"

namespace {

using namespace korvane;

bool IsSeparator(char c) { return c == '/' || c == kSeparator; }

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The wildcard rule read as plainly as it is written: '*' takes any run of whole characters, '?'
// one, any other byte matches itself in either ASCII case. Remembered by place, so that a pattern
// of many stars stays quick.
class PlainMatch {
 public:
  PlainMatch(std::string_view pattern, std::string_view name) : pattern_(pattern), name_(name) {}

  bool From(std::size_t p, std::size_t n) {
    const auto known = seen_.find({p, n});
    if (known != seen_.end()) return known->second;
    bool matches = false;
    if (p == pattern_.size()) {
      matches = n == name_.size();
    } else if (pattern_[p] == '*') {
      matches = From(p + 1, n) || (n < name_.size() && From(p, Next(n)));
    } else if (n < name_.size()) {
      matches = pattern_[p] == '?'
                    ? From(p + 1, Next(n))
                    : AsciiLower(pattern_[p]) == AsciiLower(name_[n]) && From(p + 1, n + 1);
    }
    return seen_[{p, n}] = matches;
  }

 private:
  std::size_t Next(std::size_t n) const {
    ++n;
    while (n < name_.size() && IsContinuation(name_[n])) ++n;
    return n;
  }

  std::string_view pattern_;
  std::string_view name_;
  std::map<std::pair<std::size_t, std::size_t>, bool> seen_;
};

void CheckFolderOf(const std::string& path) {
  const std::string folder = FolderOf(path);
  if (path.find_first_of(kSeparator == '/' ? "/" : "\\/") == std::string::npos) {
    FUZZ_CHECK(folder == ".");
    return;
  }
  // What comes before the last separator, or the root with its separator.
  FUZZ_CHECK(path.starts_with(folder));
  const std::string_view after = std::string_view(path).substr(folder.size());
  const std::size_t separator = IsSeparator(folder.back()) ? folder.size() - 1 : folder.size();
  FUZZ_CHECK(IsSeparator(path[separator]));
  FUZZ_CHECK(after.find_first_of(kSeparator == '/' ? "/" : "\\/", 1) == std::string_view::npos);
}

void CheckPathBelow(const std::string& root, const std::string& path) {
  const std::optional<std::string_view> below = PathBelow(root, path);
  if (!below) return;
  FUZZ_CHECK(!root.empty() && path.starts_with(root) && !below->empty());
  FUZZ_CHECK(!IsSeparator(below->front()) && path.ends_with(*below));
  // Joined back, it is below the same root again, by the same path.
  const std::string joined = JoinPath(root, *below);
  const std::optional<std::string_view> again = PathBelow(root, joined);
  FUZZ_CHECK(again && *again == *below);
  FUZZ_CHECK(IsAbsolute(joined) == IsAbsolute(root));
}

void CheckTemporaryNames(const std::string& name) {
  FUZZ_CHECK(IsTemporaryName(TemporaryName()) && IsClaimRecordName(ClaimRecordName()));
  FUZZ_CHECK(!IsTemporaryName(ClaimRecordName()) && !IsClaimRecordName(TemporaryName()));
  FUZZ_CHECK(!(IsTemporaryName(name) && IsClaimRecordName(name)));
  if (IsTemporaryName(name)) FUZZ_CHECK(name.starts_with(".korvane-") && name.ends_with(".tmp"));
}

void CheckInsertTag(const std::string& name, const std::string& tag) {
  const std::string tagged = InsertTag(name, tag);
  const std::string text = TagText(tag);
  FUZZ_CHECK(tagged.size() == name.size() + text.size());
  // The tag's text goes in whole before the name's last two characters, or before all of a shorter
  // name.
  bool found = false;
  for (std::size_t at = 0; at <= name.size() && !found; ++at)
    found = tagged.compare(0, at, name, 0, at) == 0 && tagged.compare(at, text.size(), text) == 0 &&
            tagged.compare(at + text.size(), std::string::npos, name, at) == 0 &&
            CountCharacters(std::string_view(name).substr(at)) ==
                std::min<std::size_t>(2, CountCharacters(name));
  FUZZ_CHECK(found);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string first = input.substr(0, split);
  const std::string second = split == std::string::npos ? std::string() : input.substr(split + 1);

  // The plain reading takes time in the length of both: names are short.
  if (first.size() <= 64 && second.size() <= 64)
    FUZZ_CHECK(MatchesWildcard(first, second) == PlainMatch(first, second).From(0, 0));
  // The same texts in a few bytes that matter to the match (stars, question marks, case, the
  // start and the rest of a character), where a mismatch is far likelier to be met.
  constexpr std::string_view kFew = "*?aA\xC3\xB2";
  std::string pattern = first.substr(0, 16), name = second.substr(0, 16);
  for (std::string* text : {&pattern, &name})
    for (char& c : *text) c = kFew[static_cast<unsigned char>(c) % kFew.size()];
  FUZZ_CHECK(MatchesWildcard(pattern, name) == PlainMatch(pattern, name).From(0, 0));
  CheckFolderOf(input);
  CheckFolderOf(second);
  CheckPathBelow(first, second);
  FUZZ_CHECK(IsAbsolute(JoinPath(first, second)) ==
             (first.empty() ? IsAbsolute(second) : IsAbsolute(first)));
  CheckTemporaryNames(first);
  CheckInsertTag(second, first);
  return 0;
}
