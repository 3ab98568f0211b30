/*
 * Turns a user's actions into Qt test events on controls found by object name, and reads back what
 * the windows show. A control that Find can't deliver fails the test without stopping it, and the
 * caller then does nothing or returns an empty string, so the steps that follow can still close
 * the window.
 */
#include "tests/qt/UserActions.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest/QTest>

namespace korvane::test {

namespace {
template <class Control>
Control* Find(QWidget& window, const char* name) {
  // The search covers nested children too; a control with the right name but another type also
  // counts as missing.
  auto* control = window.findChild<Control*>(QLatin1String(name));
  if (control == nullptr)
    ADD_FAILURE() << "no control " << name << " in " << window.metaObject()->className();
  return control;
}
}  // namespace

void Click(QWidget& window, const char* control) {
  if (auto* button = Find<QAbstractButton>(window, control))
    QTest::mouseClick(button, Qt::LeftButton);
}

void RightClick(QWidget& control, QPoint at) {
  // Handling the menu event may destroy the control. The QPointer then turns null, and the release
  // is left out.
  QPointer<QWidget> target = &control;
  // A scrolled control takes its mouse events at its viewport, so the point is moved to the
  // viewport's coordinates: with a frame of 1 pixel, (10, 10) becomes (9, 9).
  if (auto* scrolled = qobject_cast<QAbstractScrollArea*>(target)) {
    target = scrolled->viewport();
    at = target->mapFrom(&control, at);
  }
  // As the desktop does on a right press: the press, the context menu, then the release.
  QTest::mousePress(target, Qt::RightButton, {}, at);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &menu);
  if (target != nullptr) QTest::mouseRelease(target, Qt::RightButton, {}, at);
}

void Type(QWidget& window, const char* control, const QString& text) {
  auto* edit = Find<QLineEdit>(window, control);
  if (edit == nullptr) return;
  edit->setFocus();
  edit->selectAll();
  // Key events make the edit emit textEdited as for a real user, which setText would not do.
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

QString Text(QWidget& window, const char* control) {
  auto* edit = Find<QLineEdit>(window, control);
  return edit == nullptr ? QString() : edit->text();
}

void Press(QWidget& window, Qt::Key key) {
  // Without a focused child the window itself gets the key.
  QWidget* focus = window.focusWidget();
  QTest::keyClick(focus != nullptr ? focus : &window, key);
}

QString FocusName(QWidget& window) {
  QWidget* focus = window.focusWidget();
  return focus == nullptr ? QString() : focus->objectName();
}

void Answer(QMessageBox& box, const Box& expected, QMessageBox::StandardButton choice) {
  EXPECT_EQ(box.windowTitle().toStdString(), "Korvane");
  EXPECT_EQ(box.icon(), expected.icon) << box.text().toStdString();
  EXPECT_EQ(box.text().toStdString(), expected.text);
  EXPECT_EQ(box.standardButtons(), expected.buttons) << box.text().toStdString();
  QAbstractButton* button = box.button(choice);
  // The box must be closed even so, or its modal loop would go on waiting.
  if (button == nullptr) {
    ADD_FAILURE() << "no such button; closing the box";
    box.reject();
    return;
  }
  QTest::mouseClick(button, Qt::LeftButton);
}

std::string ConsoleText(QWidget& mainWindow) {
  auto* console = mainWindow.findChild<QPlainTextEdit*>(QStringLiteral("console"));
  return console == nullptr ? std::string() : console->toPlainText().toStdString();
}

std::string Shown(std::string log) {
  // Erasing the CR leaves the LF at the same index, where the search resumes: "a\r\nb" becomes
  // "a\nb" with at = 1. A CR without an LF stays.
  for (std::size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at))
    log.erase(at, 1);
  return log;
}

}  // namespace korvane::test
