#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>

namespace korvane::test {

// Plays the user in front of the program's modal windows. Each step waits for the next modal
// window (or pop-up menu) of its type to become active, then acts on it from the event loop, as a
// person would once the window shows and waits for input, its event loop out of work. A window that
// no step expects, or that stays when another was expected, fails the test and is closed, so a test
// never hangs.
class UserDriver : public QObject {
 public:
  UserDriver();
  // Fails the test for every step that never ran.
  ~UserDriver() override;

  // The next window the user meets is a W; `act` runs on it.
  template <class W>
  void Then(std::string what, std::function<void(W&)> act) {
    steps_.push_back(
        {std::move(what), [](QWidget& window) { return qobject_cast<W*>(&window) != nullptr; },
         [act = std::move(act)](QWidget& window) { act(*qobject_cast<W*>(&window)); }});
  }

  bool Finished() const { return steps_.empty(); }

 private:
  struct Step {
    std::string what;
    std::function<bool(QWidget&)> matches;
    std::function<void(QWidget&)> act;
  };

  bool eventFilter(QObject* watched, QEvent* event) override;
  void Poll();
  void Fail(QWidget& window, const std::string& why);

  std::deque<Step> steps_;
  QTimer poll_;
  QElapsedTimer sinceProgress_;
  bool idle_ = false;              // the event loop has waited for input since the last step acted
  QPointer<QWidget> lastActedOn_;  // not acted on again until it hides or another window is
};

// A window for failure messages: its class, title and message.
std::string Describe(QWidget& window);

}  // namespace korvane::test
