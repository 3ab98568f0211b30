#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>
#include <string_view>

#include "ui/ConsoleFeed.h"

namespace korvane {

// The main window's console: a read-only text control without line wrapping that is handed only
// the part of the log it does not show yet, so a long run costs time in proportion to its length.
class ConsoleView : public QPlainTextEdit {
 public:
  explicit ConsoleView(QWidget* parent);

  // Makes the control show `console`, the log it was given last with text appended. CR LF shows
  // as one line break.
  void Show(std::string_view console);
  // Brings the last line into view; the horizontal position stays.
  void ScrollToEnd();

 private:
  ConsoleFeed feed_;
  QTextCursor end_;  // where the next part goes
};

}  // namespace korvane
