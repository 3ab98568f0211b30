#include "cli/RunTally.h"

#include <charconv>
#include <vector>

#include "engine/GhostSets.h"

namespace korvane::cli {

namespace {
constexpr std::string_view kOkLine = "OK : \"";
constexpr std::string_view kErrorLine = "*Error* : \"";
// What follows the subject of the error line of a .grec whose first word was not rewritten.
constexpr std::string_view kNotEdited = "\" not edited -> ";

const GhostSet& SetOf(int pass) { return pass < kSibGrec ? kRalSet : kSibSet; }
bool IsGrec(int pass) { return pass == kRalGrec || pass == kSibGrec; }

std::string TotalPrefix(int pass) {
  return std::string("Number of ") + SetOf(pass).runName +
         (IsGrec(pass) ? " .Grec Renamed, Edited and Moved : " : " .boo_01 Renamed and Moved : ");
}
}  // namespace

std::array<std::string, kPassCount> PassPatterns(FileSystem& fs, const std::string& oldRoot) {
  std::array<std::string, kPassCount> patterns;
  for (int pass = 0; pass < kPassCount; ++pass)
    patterns[pass] = GhostPattern(fs, oldRoot, SetOf(pass), IsGrec(pass) ? ".grec" : ".boo_01");
  return patterns;
}

std::int64_t CountGhosts(FileSystem& fs, const std::string& oldRoot) {
  std::int64_t count = 0;
  for (const std::string& pattern : PassPatterns(fs, oldRoot)) {
    std::vector<FoundFile> found;
    fs.Find(pattern, found);
    count += static_cast<std::int64_t>(found.size());
  }
  return count;
}

RunTally::RunTally(FileSystem& fs, const std::string& oldRoot)
    : patterns_(PassPatterns(fs, oldRoot)) {}

void RunTally::Take(std::string_view line) {
  const bool afterOkLine = afterOkLine_;
  afterOkLine_ = false;
  if (pass_ >= kPassCount) return;
  if (line.starts_with(kOkLine)) {
    ++okInPass_;
    afterOkLine_ = true;
  } else if (line.starts_with(kErrorLine)) {
    // Neither the rewrite report of a ghost already counted by its OK line nor a failed search
    // is a ghost of its own.
    const bool rewriteReport = afterOkLine && line.find(kNotEdited) != std::string_view::npos;
    const std::string failedSearch = std::string(kErrorLine) + patterns_[pass_] + "\" -> ";
    if (!rewriteReport && !line.starts_with(failedSearch)) ++failedInPass_;
  } else {
    TakeTotal(line);
  }
}

void RunTally::TakeTotal(std::string_view line) {
  const std::string prefix = TotalPrefix(pass_);
  if (!line.starts_with(prefix)) return;
  const std::string_view digits = line.substr(prefix.size());
  std::int64_t moved = 0;
  if (std::from_chars(digits.data(), digits.data() + digits.size(), moved).ec != std::errc())
    return;
  moved_[pass_] = moved;
  // A .grec pass's moves are its OK lines; a .boo_01 pass shows only its failures.
  finished_ += moved + failedInPass_;
  okInPass_ = 0;
  failedInPass_ = 0;
  ++pass_;
}

}  // namespace korvane::cli
