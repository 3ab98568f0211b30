#include "engine/LineEnds.h"

#include <charconv>

namespace korvane {

void LineEnds::Add(bool bare) {
  // Most files take one or two runs.
  if (runs_.empty()) runs_.reserve(2);
  // The first run counts bare line ends, even when there are none.
  if (runs_.empty() && !bare) runs_.push_back(0);
  const bool lastIsBare = runs_.size() % 2 == 1;
  if (!runs_.empty() && lastIsBare == bare)
    ++runs_.back();
  else
    runs_.push_back(1);
}

bool LineEnds::Cursor::NextBare() {
  // A run may be empty: the first when the file starts with CR LF, any in a journal written by
  // hand.
  while (run_ < runs_->size() && taken_ == (*runs_)[run_]) {
    ++run_;
    taken_ = 0;
  }
  if (run_ == runs_->size()) return false;
  ++taken_;
  return run_ % 2 == 0;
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
