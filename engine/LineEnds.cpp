#include "engine/LineEnds.h"

#include <charconv>

namespace korvane {

void LineEnds::Add(bool bare) {
  // The first run counts bare line ends, even when there are none.
  if (runs_.empty() && !bare) runs_.push_back(0);
  const bool lastIsBare = runs_.size() % 2 == 1;
  if (!runs_.empty() && lastIsBare == bare)
    ++runs_.back();
  else
    runs_.push_back(1);
}

bool LineEnds::Bare(std::uint64_t n) const {
  for (std::size_t run = 0; run < runs_.size(); ++run) {
    if (n < runs_[run]) return run % 2 == 0;
    n -= runs_[run];
  }
  // Beyond the runs: none recorded, so the file did not have it bare.
  return false;
}

std::string LineEnds::Text() const {
  std::string text;
  for (const std::uint64_t run : runs_) {
    if (!text.empty()) text.push_back(',');
    text += std::to_string(run);
  }
  return text;
}

std::optional<LineEnds> LineEnds::FromText(std::string_view text) {
  LineEnds ends;
  while (!text.empty()) {
    std::uint64_t run = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), run);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    ends.runs_.push_back(run);
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (text.empty()) break;
    if (text.front() != ',' || text.size() == 1) return std::nullopt;
    text.remove_prefix(1);
  }
  return ends;
}

}  // namespace korvane
