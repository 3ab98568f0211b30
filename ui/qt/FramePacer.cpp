/*
 * Asks the frame clock whether a frame is due at the screen's rate, and paints by letting Qt
 * process pending events.
 */
#include "ui/qt/FramePacer.h"

#include <QCoreApplication>
#include <QScreen>

namespace korvane {

namespace {
constexpr double kFallbackRate = 60.0;  // frames per second when the display does not say
}

bool FramePacer::Due() const {
  const QScreen* screen = window_.screen();
  return clock_.Due(screen != nullptr && screen->refreshRate() > 0 ? screen->refreshRate()
                                                                   : kFallbackRate);
}

void FramePacer::Paint(FrameClock::Clock::time_point start) {
  // Leaving user input out keeps a click from starting a second command inside the running one.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                  QEventLoop::ExcludeSocketNotifiers);
  clock_.Painted(start);
}

}  // namespace korvane
