/*
 * Builds each dialog and compares it with a table of its caption, size, window flags and child
 * controls. The tables are in dialog units, and the test converts them to pixels with a
 * DialogTemplate before comparing. Controls are found by rectangle and class, not by name or
 * position in the list, so the order of the rows in a table is free.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/support/MapSettingsStore.h"
#include "ui/qt/CAboutBox.h"
#include "ui/qt/CConverterDlg.h"
#include "ui/qt/CSetPaths.h"
#include "ui/qt/DialogTemplate.h"

namespace korvane::test {
namespace {

// One control as the dialog's template lays it out, in dialog units.
struct Control {
  const char* kind;  // the Qt class that stands for it
  const char* text;
  int x, y, width, height;
};

struct Dialog {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
  const char* caption;
  int width, height;
  // The wanted bits must be set and the absent ones clear; a flag in neither set is not checked.
  Qt::WindowFlags flags, absentFlags;
  std::vector<Control> controls;
};

// GoogleTest prints a parameter through this, so a failure shows the dialog's name rather than the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Dialog& d) { return out << d.name; }

// The file system and the settings are static so that they outlive the window returned here.
std::unique_ptr<QWidget> MainWindow() {
  static const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  static MapSettingsStore settings;
  return std::make_unique<CConverterDlg>(*fs, settings, FolderPair{});
}

const char* const kAbout =
    "Korvane Version 1.0\nCopyright (C) 2026 Ombrel\n\nConverter tool for Torvel v1.9\n\n"
    "With thanks to the Torvel modders";

// The main window is built without DoModal, so its row expects a console that is still empty.
const Dialog kDialogs[] = {
    {"SetPaths",
     [] { return std::make_unique<CSetPaths>(); },
     "Set Torvels Paths",
     347,
     54,
     Qt::Tool | Qt::WindowSystemMenuHint,
     Qt::WindowStaysOnTopHint,
     {{"QPushButton", "Set", 315, 7, 25, 40},
      {"QLineEdit", "", 31, 18, 231, 12},
      {"QLineEdit", "", 31, 34, 231, 12},
      {"QLabel", "From :", 7, 19, 21, 8},
      {"QLabel", "To :", 7, 36, 15, 8},
      {"QLabel", "Convert Torvel Ghosts :", 7, 7, 131, 8},
      {"QPushButton", "Browse", 268, 34, 41, 13},
      {"QPushButton", "Browse", 268, 18, 41, 13}}},
    {"Main",
     MainWindow,
     "Korvane",
     415,
     178,
     Qt::WindowSystemMenuHint,
     Qt::WindowStaysOnTopHint,
     {{"QPushButton", "Convert", 358, 7, 50, 82},
      {"QPushButton", "Set Paths", 358, 89, 50, 82},
      {"QPlainTextEdit", "", 7, 7, 342, 164}}},
    {"About",
     [] { return std::make_unique<CAboutBox>(); },
     "About Korvane",
     197,
     90,
     Qt::WindowStaysOnTopHint | Qt::Tool,
     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint,
     {{"QLabel", kAbout, 47, 21, 118, 54},
      {"QGroupBox", "About ...", 7, 4, 183, 79},
      {"QLabel", "", 19, 21, 21, 20}}},
};

// None of these classes derives from another in the list, so the order of the casts does not
// matter. Another kind of widget gives an empty string.
QString TextOf(QWidget* widget) {
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) return edit->toPlainText();
  return {};
}

class QtDialogLayoutTest : public testing::TestWithParam<Dialog> {};

TEST_P(QtDialogLayoutTest, MatchesItsTemplateTable) {
  const Dialog& d = GetParam();
  const std::unique_ptr<QWidget> dialog = d.make();
  // Dialog units in this font, as the template measures them.
  QWidget scratch;
  // This one-unit template serves just for its X and Y conversions; no control is placed on the
  // scratch widget.
  const DialogTemplate units(scratch, DialogLayout{0, "", 1, 1, {}});
  EXPECT_EQ(dialog->windowTitle().toStdString(), d.caption);
  EXPECT_EQ(dialog->size(), QSize(units.X(d.width), units.Y(d.height)));
  // Comparing with the full mask demands every wanted bit. A plain truth test would pass with one
  // of several set.
  EXPECT_EQ(dialog->windowFlags() & d.flags, d.flags);
  EXPECT_FALSE(dialog->windowFlags() & d.absentFlags);

  const QList<QWidget*> children = dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // With equal counts and each row found below at its own rectangle, no unlisted direct child can
  // remain.
  EXPECT_EQ(static_cast<std::size_t>(children.size()), d.controls.size());
  for (const Control& c : d.controls) {
    SCOPED_TRACE(std::string(c.kind) + " \"" + c.text + "\"");
    const QRect expected(units.X(c.x), units.Y(c.y), units.X(c.width), units.Y(c.height));
    QWidget* found = nullptr;
    // inherits() also accepts subclasses, so a widget derived from QPlainTextEdit satisfies a row
    // that names the Qt class.
    for (QWidget* child : children)
      if (child->geometry() == expected && child->inherits(c.kind)) found = child;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(TextOf(found).toStdString(), c.text);
  }
}

INSTANTIATE_TEST_SUITE_P(Templates, QtDialogLayoutTest, testing::ValuesIn(kDialogs),
                         [](const testing::TestParamInfo<Dialog>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace korvane::test
