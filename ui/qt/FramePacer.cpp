#include "ui/qt/FramePacer.h"

#include <QCoreApplication>
#include <QScreen>

namespace korvane {

namespace {
constexpr double kFallbackRate = 60.0;  // frames per second when the display does not say
}

void FramePacer::Tick() {
  const QScreen* screen = window_.screen();
  const double rate =
      screen != nullptr && screen->refreshRate() > 0 ? screen->refreshRate() : kFallbackRate;
  const auto frame = static_cast<qint64>(1e9 / rate);
  if (sinceLastFrame_.isValid() && sinceLastFrame_.nsecsElapsed() < frame) return;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                  QEventLoop::ExcludeSocketNotifiers);
  sinceLastFrame_.restart();
}

}  // namespace korvane
