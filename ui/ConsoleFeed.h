#pragma once

#include <cstddef>
#include <string_view>

namespace korvane {

// Feeds a console control a log that is only ever appended to: each time, only the part the
// control does not have yet, so a long run costs time in proportion to its length. A CR is kept
// back until the next part shows whether an LF follows it, and so is a UTF-8 sequence not yet
// complete, so the control never splits a line end or a character.
class ConsoleFeed {
 public:
  // The part of `console` (the log handed before, with text appended) that the control still
  // needs; it counts as handed from now on.
  std::string_view Take(std::string_view console);

 private:
  std::size_t handed_ = 0;  // bytes of the log already in the control
};

}  // namespace korvane
