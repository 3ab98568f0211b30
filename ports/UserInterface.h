#pragma once

#include <string>

namespace korvane {

// The modal message boxes, captioned with the application's name.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual bool Confirm(const std::string& text) = 0;  // warning icon, OK and Cancel; true on OK
  virtual bool Ask(const std::string& text) = 0;      // question icon, Yes and No; true on Yes
  virtual void Inform(const std::string& text) = 0;   // information icon, OK
  virtual void Warn(const std::string& text) = 0;     // warning icon, OK
};

// What the engine asks of the main window that shows it. Each front end implements it.
class UserInterface : public MessageBoxes {
 public:
  // Makes the console control show exactly `console`. The console is only ever appended to, so an
  // implementation hands only the text beyond what it already shows to its control.
  virtual void Publish(const std::string& console) = 0;
  // True when the front end shows each line once and never again (a terminal): once published, the
  // console's complete lines are then dropped, so a long run holds no more than its last line, and
  // the next Publish hands the text that followed them.
  virtual bool ForgetsPublishedLines() const { return false; }
  // Brings the console's last line into view.
  virtual void ScrollToEnd() = 0;
};

}  // namespace korvane
