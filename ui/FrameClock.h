#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

namespace korvane {

// When a window that a long command holds should paint again: once per frame of its display, and
// never so often that painting takes more than a fifth of the command's time, however slowly the
// console control takes text.
class FrameClock {
 public:
  using Clock = std::chrono::steady_clock;

  // A frame's time, and four times what the last painting took, have passed since it ended; or
  // the window never painted.
  bool Due(double framesPerSecond) const {
    if (!paintedAt_) return true;
    const Clock::duration frame = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / framesPerSecond));
    return Clock::now() - *paintedAt_ >= std::max(frame, 4 * paintingTook_);
  }
  // The window painted, from `start` until now.
  void Painted(Clock::time_point start) {
    paintedAt_ = Clock::now();
    paintingTook_ = *paintedAt_ - start;
  }

 private:
  std::optional<Clock::time_point> paintedAt_;
  Clock::duration paintingTook_{};
};

}  // namespace korvane
