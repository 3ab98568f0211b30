#include "tests/qt/UserDriver.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QMessageBox>

namespace korvane::test {

namespace {
constexpr int kPollMs = 10;
// How long a window may stay active without a step acting on it; a conversion under the sanitizers
// takes a while.
constexpr qint64 kPatienceMs = 20000;
}  // namespace

UserDriver::UserDriver() {
  // Only a loop that runs out of work blocks; a command letting paint events through never does.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          [this] { idle_ = true; });
  connect(&poll_, &QTimer::timeout, this, &UserDriver::Poll);
  poll_.start(kPollMs);
  sinceProgress_.start();
}

UserDriver::~UserDriver() {
  for (const Step& step : steps_) ADD_FAILURE() << "never reached: " << step.what;
}

std::string Describe(QWidget& window) {
  std::string text = std::string(window.metaObject()->className()) + " \"" +
                     window.windowTitle().toStdString() + "\"";
  if (auto* box = qobject_cast<QMessageBox*>(&window)) text += ": " + box->text().toStdString();
  return text;
}

bool UserDriver::eventFilter(QObject* watched, QEvent* event) {
  // A window shown again after it hid is met anew.
  if (event->type() == QEvent::Hide && watched == lastActedOn_) lastActedOn_ = nullptr;
  return false;
}

void UserDriver::Poll() {
  QWidget* window = QApplication::activePopupWidget();
  if (window == nullptr) window = QApplication::activeModalWidget();
  if (window == nullptr || !window->isVisible()) {
    sinceProgress_.restart();
    return;
  }
  if (!idle_) return;
  if (window == lastActedOn_ || steps_.empty() || !steps_.front().matches(*window)) {
    if (sinceProgress_.elapsed() > kPatienceMs) {
      Fail(*window, window == lastActedOn_ ? "it stays after the step acted on it"
                    : steps_.empty()       ? "no step expects it"
                                           : "expected " + steps_.front().what);
    }
    return;
  }
  Step step = std::move(steps_.front());
  steps_.pop_front();
  lastActedOn_ = window;
  window->installEventFilter(this);
  sinceProgress_.restart();
  // The step acts from its own turn of the event loop, so a window it opens can be driven too.
  QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(window), step = std::move(step)] {
    idle_ = false;
    if (target != nullptr) step.act(*target);
  });
}

void UserDriver::Fail(QWidget& window, const std::string& why) {
  ADD_FAILURE() << "unexpected window " << Describe(window) << " (" << why << ")";
  lastActedOn_ = &window;
  sinceProgress_.restart();
  if (auto* dialog = qobject_cast<QDialog*>(&window)) {
    dialog->reject();
  } else {
    window.close();
  }
}

}  // namespace korvane::test
