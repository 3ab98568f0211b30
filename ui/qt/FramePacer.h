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

  // A frame's time has passed since the last Paint.
  bool Due() const;
  void Paint();

 private:
  QWidget& window_;
  FrameClock clock_;
};

}  // namespace korvane
