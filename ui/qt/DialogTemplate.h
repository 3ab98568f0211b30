#pragma once

#include <QFont>
#include <QWidget>

namespace korvane {

// "MS Shell Dlg" 8 pt where the system has it, else the system's interface font at 8 pt.
QFont DialogFont();

// Lays a dialog out in dialog units, as a template gives it: a unit is a quarter of the font's
// average letter width across and an eighth of its height down. Applies the dialog font, the
// fixed client size and icon 128 to the dialog.
class DialogTemplate {
 public:
  DialogTemplate(QWidget& dialog, int width, int height);

  // Places a control of the dialog at a position and size in dialog units.
  void Place(QWidget& control, int x, int y, int width, int height) const;

  int X(int units) const;
  int Y(int units) const;

 private:
  int baseX_;  // average width of the 52 letters A-Z a-z, in pixels
  int baseY_;  // the font's height, in pixels
};

}  // namespace korvane
