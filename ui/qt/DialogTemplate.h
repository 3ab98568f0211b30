#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include "res/DialogLayout.h"

namespace korvane {

// "MS Shell Dlg" 8 pt where the system has it, else the system's interface font at 8 pt.
QFont DialogFont();

// Lays a dialog out in dialog units, as a template gives it: a unit is a quarter of the font's
// average letter width across and an eighth of its height down. Applies the dialog font, the
// fixed client size and icon 128 to the dialog.
class DialogTemplate {
 public:
  // Also gives the dialog the template's caption.
  DialogTemplate(QWidget& dialog, const DialogLayout& layout);

  // Places a control of the dialog as the template places it.
  void Place(QWidget& control, const ControlLayout& layout) const;

  int X(int units) const;
  int Y(int units) const;

 private:
  int baseX_;  // average width of the 52 letters A-Z a-z, in pixels
  int baseY_;  // the font's height, in pixels
};

// A control's text in the template, as Qt holds it.
inline QString TemplateText(const ControlLayout& control) {
  return QString::fromUtf8(control.text.data(), static_cast<qsizetype>(control.text.size()));
}

}  // namespace korvane
