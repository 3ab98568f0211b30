#pragma once

#include <chrono>
#include <optional>

namespace korvane {

// When a window that a long command holds should paint again: once per frame of its display.
class FrameClock {
 public:
  // A frame's time has passed since the last Restart, or the window never painted.
  bool Due(double framesPerSecond) const {
    return !last_ || std::chrono::steady_clock::now() - *last_ >=
                         std::chrono::duration<double>(1.0 / framesPerSecond);
  }
  void Restart() { last_ = std::chrono::steady_clock::now(); }

 private:
  std::optional<std::chrono::steady_clock::time_point> last_;
};

}  // namespace korvane
