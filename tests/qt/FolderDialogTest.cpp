/*
 * Plays a user in the folder dialog: typing, browsing for a folder, accepting and cancelling. The
 * steps are queued with Then before DoModal is called, in the order their windows are to appear,
 * and they act while DoModal blocks. Checks inside the steps look at the edits on screen, and
 * checks after DoModal look at the result and the two strings the dialog hands back.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <ostream>

#include "tests/qt/UserActions.h"
#include "tests/qt/UserDriver.h"
#include "tests/support/TempDir.h"
#include "ui/qt/CSetPaths.h"

namespace korvane::test {
namespace {

class QtFolderDialogTest : public ::testing::Test {
 protected:
  QtFolderDialogTest() {
    // The picker is in directory mode and accepts an existing folder only, so the folder has to be
    // there before a test types its path.
    std::filesystem::create_directories(picked_);
    dialog_.m_strFrom = "/opened/old";
    dialog_.m_strTo = "/opened/new";
  }

  TempDir temp_;
  // Built from temp_, so it must stay declared after it: members are initialized in declaration
  // order.
  const std::string picked_ = temp_ / "picked folder";
  UserDriver user_;
  CSetPaths dialog_;
};

struct BrowseCase {
  const char* browse;  // the button pressed
  const char* field;   // the edit it fills
  const char* other;   // the edit typed into before
};

std::ostream& operator<<(std::ostream& out, const BrowseCase& c) { return out << c.browse; }

class QtBrowseTest : public QtFolderDialogTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(QtBrowseTest, PickedFolderFillsItsFieldAndTheOtherKeepsWhatWasTyped) {
  const BrowseCase c = GetParam();
  user_.Then<CSetPaths>("the dialog, other field typed, Browse", [c](CSetPaths& dialog) {
    Type(dialog, c.other, "typed by hand");
    Click(dialog, c.browse);
  });
  user_.Then<QFileDialog>("the folder picker, a folder typed", [this](QFileDialog& picker) {
    EXPECT_EQ(picker.fileMode(), QFileDialog::Directory);
    // fileNameEdit is the line edit inside Qt's own file dialog; a native picker has no such child
    // widget.
    Type(picker, "fileNameEdit", QString::fromStdString(picked_));
    Press(picker, Qt::Key_Return);
  });
  user_.Then<CSetPaths>("the dialog with the picked folder, Set", [this, c](CSetPaths& dialog) {
    EXPECT_EQ(Text(dialog, c.field).toStdString(), picked_);
    EXPECT_EQ(Text(dialog, c.other), "typed by hand");
    Click(dialog, "set");
  });

  EXPECT_EQ(dialog_.DoModal(), FolderDialog::Result::kAccepted);

  const bool from = std::string(c.field) == "from";
  // For browseTo the field is "to", so m_strTo must hold the picked folder and m_strFrom the typed
  // text.
  EXPECT_EQ(from ? dialog_.m_strFrom : dialog_.m_strTo, picked_);
  EXPECT_EQ(from ? dialog_.m_strTo : dialog_.m_strFrom, "typed by hand");
}

// Both edits are typed into first, so a cancelled picker that cleared or reset either of them
// would show.
TEST_P(QtBrowseTest, CancelledPickerLeavesBothFieldsAsTyped) {
  const BrowseCase c = GetParam();
  user_.Then<CSetPaths>("the dialog, both typed, Browse", [c](CSetPaths& dialog) {
    Type(dialog, c.field, "typed here");
    Type(dialog, c.other, "typed there");
    Click(dialog, c.browse);
  });
  user_.Then<QFileDialog>("the folder picker, cancelled",
                          [](QFileDialog& picker) { Press(picker, Qt::Key_Escape); });
  user_.Then<CSetPaths>("the dialog as typed, cancelled", [c](CSetPaths& dialog) {
    EXPECT_EQ(Text(dialog, c.field), "typed here");
    EXPECT_EQ(Text(dialog, c.other), "typed there");
    Press(dialog, Qt::Key_Escape);
  });

  EXPECT_EQ(dialog_.DoModal(), FolderDialog::Result::kCancelled);
}

INSTANTIATE_TEST_SUITE_P(Buttons, QtBrowseTest,
                         ::testing::Values(BrowseCase{"browseFrom", "from", "to"},
                                           BrowseCase{"browseTo", "to", "from"}),
                         [](const ::testing::TestParamInfo<BrowseCase>& info) {
                           return std::string(info.param.browse);
                         });

// With the focus on Set, Enter accepts at once, and the strings given before opening must come
// back unchanged.
TEST_F(QtFolderDialogTest, OpensOnSetSoEnterAcceptsTheFieldsAsFilled) {
  user_.Then<CSetPaths>("the dialog, Enter at once", [](CSetPaths& dialog) {
    EXPECT_EQ(FocusName(dialog), "set");
    EXPECT_EQ(Text(dialog, "from"), "/opened/old");
    EXPECT_EQ(Text(dialog, "to"), "/opened/new");
    Press(dialog, Qt::Key_Return);
  });

  EXPECT_EQ(dialog_.DoModal(), FolderDialog::Result::kAccepted);
  EXPECT_EQ(dialog_.m_strFrom, "/opened/old");
  EXPECT_EQ(dialog_.m_strTo, "/opened/new");
}

// The same dialog object is opened twice. The first round leaves spaces in "from", the second in
// "to", and the final checks need the first round's value to survive the second opening.
TEST_F(QtFolderDialogTest, EnterInAnEditPressesSet) {
  for (const char* edit : {"from", "to"}) {
    user_.Then<CSetPaths>("the dialog, typing then Enter", [edit](CSetPaths& dialog) {
      Type(dialog, edit, QStringLiteral("  "));
      EXPECT_EQ(FocusName(dialog), edit);
      Press(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(dialog_.DoModal(), FolderDialog::Result::kAccepted) << edit;
  }
  // Spaces count as set: the folder check is the caller's.
  EXPECT_EQ(dialog_.m_strFrom, "  ");
  EXPECT_EQ(dialog_.m_strTo, "  ");
}

}  // namespace
}  // namespace korvane::test
