#pragma once

#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <string>

namespace korvane::test {

// What a user does with the controls of a window, found by their names.
void Click(QWidget& window, const char* control);
// A right click at a point of a control (of its viewport, for a scrolled one).
void RightClick(QWidget& control, QPoint at);
// Empties an edit and types the text into it.
void Type(QWidget& window, const char* control, const QString& text);
QString Text(QWidget& window, const char* control);
// A key pressed in the window, at the control that has the keyboard focus.
void Press(QWidget& window, Qt::Key key);
// The name of the control that has the keyboard focus.
QString FocusName(QWidget& window);

// A message box as the user reads it: caption, icon, text with its line breaks, buttons.
struct Box {
  QMessageBox::Icon icon;
  std::string text;  // lines end in LF
  QMessageBox::StandardButtons buttons;
};
// Checks that the box reads as expected, then clicks one of its buttons.
void Answer(QMessageBox& box, const Box& expected, QMessageBox::StandardButton choice);

// The console text as the main window shows it.
std::string ConsoleText(QWidget& mainWindow);
// The log as the console control must show it: CR LF as a line break.
std::string Shown(std::string log);

}  // namespace korvane::test
