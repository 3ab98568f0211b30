#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace korvane::cli {

// The line on standard error (a terminal) that shows how far a run is:
// "converted X of Y ghosts, R/s". Its count is redrawn at most five times a second; console lines
// printed on the same terminal take it away and put it back below them.
class ProgressLine {
 public:
  ProgressLine();
  // The ghosts of the whole run, once it is planned.
  void SetTotal(std::int64_t total) { total_ = total; }

  // Redraws with the ghosts done when the last drawing is old enough.
  void Update(std::int64_t done);
  // Takes the line away, if shown, before other text is printed.
  void Hide();
  // Draws the last text again after other text was printed.
  void Restore();

 private:
  using Clock = std::chrono::steady_clock;
  void Draw();

  std::int64_t total_ = 0;
  Clock::time_point start_;
  Clock::time_point drawn_;
  std::string text_;  // empty until first drawn
  bool shown_ = false;
};

}  // namespace korvane::cli
