#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ports/UserInterface.h"
#include "ui/FrameClock.h"

namespace korvane {

// What the console adapter needs of a main window: its console control and its painting.
class ConsoleWindow {
 public:
  virtual ~ConsoleWindow() = default;
  // Makes the console control show `log`, the log it was shown last with text appended.
  virtual void ShowConsole(std::string_view log) = 0;
  // Brings the console's last line into view.
  virtual void ScrollConsoleToEnd() = 0;
  // How often the window's display shows a new frame, per second.
  virtual double FramesPerSecond() const = 0;
  // Lets the windows paint while a command holds the thread; input waits until it ends.
  virtual void PaintPending() = 0;
};

// The engine's user interface on a main window, the same for every front end. A run publishes
// after every ghost; the control is brought up to date once per frame, and before anything else
// the user can see: a scroll, a message box, the end of a command. Handing it one line at a time
// would cost more than the conversion itself.
class ConsoleAdapter : public UserInterface {
 public:
  ConsoleAdapter(ConsoleWindow& window, MessageBoxes& boxes) : window_(window), boxes_(boxes) {}

  void Publish(const std::string& console) override;
  void ScrollToEnd() override;
  bool Confirm(const std::string& text) override;
  bool Ask(const std::string& text) override;
  void Inform(const std::string& text) override;
  void Warn(const std::string& text) override;

  // Hands the console control what was published since it was last brought up to date.
  void ShowPublished();

 private:
  ConsoleWindow& window_;
  MessageBoxes& boxes_;
  FrameClock clock_;
  // The log and how much of it was last published; the log is only ever appended to.
  const std::string* log_ = nullptr;
  std::size_t published_ = 0;
};

}  // namespace korvane
