#pragma once

#include <QElapsedTimer>
#include <QWidget>

namespace korvane {

// Keeps a window painting while a long command holds the user-interface thread: at most once per
// frame of the window's display, it lets pending paint and window-system events through. User
// input stays queued until the command ends.
class FramePacer {
 public:
  explicit FramePacer(QWidget& window) : window_(window) {}

  // Paints if a frame is due.
  void Tick();

 private:
  QWidget& window_;
  QElapsedTimer sinceLastFrame_;
};

}  // namespace korvane
