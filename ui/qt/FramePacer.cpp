#include "ui/qt/FramePacer.h"

#include <QCoreApplication>
#include <QScreen>

namespace korvane {

namespace {
constexpr double kFallbackRate = 60.0;  // frames per second when the display does not say
}

bool FramePacer::Due() const {
  if (!sinceLastFrame_.isValid()) return true;
  const QScreen* screen = window_.screen();
  const double rate =
      screen != nullptr && screen->refreshRate() > 0 ? screen->refreshRate() : kFallbackRate;
  return sinceLastFrame_.nsecsElapsed() >= static_cast<qint64>(1e9 / rate);
}

void FramePacer::Paint() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                  QEventLoop::ExcludeSocketNotifiers);
  sinceLastFrame_.restart();
}

}  // namespace korvane
