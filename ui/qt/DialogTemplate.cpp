/*
 * Converts a template's positions and sizes from dialog units to pixels. The dialog's font has to
 * be set before it is measured, and Place then uses the measured base sizes for each control.
 */
#include "ui/qt/DialogTemplate.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include "ui/qt/AppIcon.h"

namespace korvane {

namespace {
constexpr int kPointSize = 8;

// units * base / divisor, rounded to the nearest pixel.
int Scale(int units, int base, int divisor) { return (units * base * 2 + divisor) / (divisor * 2); }
}  // namespace

QFont DialogFont() {
  const QString shellFont = QStringLiteral("MS Shell Dlg");
  QFont font = QFontDatabase::hasFamily(shellFont)
                   ? QFont(shellFont)
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(kPointSize);
  return font;
}

DialogTemplate::DialogTemplate(QWidget& dialog, const DialogLayout& layout) {
  dialog.setWindowTitle(
      QString::fromUtf8(layout.caption.data(), static_cast<qsizetype>(layout.caption.size())));
  dialog.setFont(DialogFont());
  const QFontMetrics metrics(dialog.font());
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Halving with + 1 rounds to the nearest pixel: 338 pixels for the 52 letters give 13, then (13
  // + 1) / 2 = 7.
  baseX_ = (letters / 26 + 1) / 2;
  baseY_ = metrics.height();
  dialog.setFixedSize(X(layout.width), Y(layout.height));
  dialog.setWindowIcon(AppIcon());
}

void DialogTemplate::Place(QWidget& control, const ControlLayout& layout) const {
  control.setGeometry(X(layout.x), Y(layout.y), X(layout.width), Y(layout.height));
}

// With baseX_ at 7, 50 units give (700 + 4) / 8 = 88 pixels, rounded from 87.5.
int DialogTemplate::X(int units) const { return Scale(units, baseX_, 4); }
int DialogTemplate::Y(int units) const { return Scale(units, baseY_, 8); }

}  // namespace korvane
