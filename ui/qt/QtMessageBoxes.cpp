/*
 * Shows the program's message boxes through one helper, which blocks in exec() until the user
 * answers. Confirm and Ask compare the answer with the agreeing button, so closing the box counts
 * as a refusal.
 */
#include "ui/qt/QtMessageBoxes.h"

#include <QMessageBox>

#include "ui/qtcore/AppIdentity.h"

namespace korvane {

namespace {
QMessageBox::StandardButton Show(QWidget* owner, QMessageBox::Icon icon, const std::string& text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton initial = QMessageBox::Ok) {
  // Lines end in CR LF in the program's texts; the box breaks lines on LF alone.
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(icon, QString::fromLatin1(kApplicationName), shown, buttons, owner);
  // Keeps Qt from reading a name or path in the message as markup.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(initial);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}
}  // namespace

bool QtMessageBoxes::Confirm(const std::string& text) {
  // The initial button is left at Ok, so Enter agrees here, as it does in Ask.
  return Show(owner_, QMessageBox::Warning, text, QMessageBox::Ok | QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

bool QtMessageBoxes::Ask(const std::string& text) {
  return Show(owner_, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
              QMessageBox::Yes) == QMessageBox::Yes;
}

void QtMessageBoxes::Inform(const std::string& text) {
  Show(owner_, QMessageBox::Information, text, QMessageBox::Ok);
}

void QtMessageBoxes::Warn(const std::string& text) {
  Show(owner_, QMessageBox::Warning, text, QMessageBox::Ok);
}

}  // namespace korvane
