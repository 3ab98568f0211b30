#pragma once

#include <QWidget>

#include "ui/FrameClock.h"

namespace korvane {

// Keeps a window painting while a long command holds the user-interface thread, once per frame of
// the window's display: Paint lets pending paint and window-system events through. User input
// stays queued until the command ends.
class FramePacer {
 public:
  explicit FramePacer(QWidget& window) : window_(window) {}

  // A frame's time has passed since the last Paint, and enough more that painting stays a small
  // part of the command.
  bool Due() const;
  // Paints; the frame began at `start`, when the window was brought up to date for it.
  void Paint(FrameClock::Clock::time_point start);

 private:
  QWidget& window_;
  FrameClock clock_;
};

}  // namespace korvane
