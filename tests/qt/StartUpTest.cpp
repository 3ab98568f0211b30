/*
 * Drives the program's start through its folder dialog, its warnings and its main window, and
 * checks what the settings file holds afterwards. Each test first queues the user's steps in user_
 * and then calls InitInstance; the steps run from the event loop, in queue order, while that call
 * shows its windows. Steps queued after the call would come too late. The checks behind the call
 * see that no step is left over.
 */
#include <gtest/gtest.h>

#include <QMessageBox>
#include <filesystem>

#include "tests/qt/SettingsFile.h"
#include "tests/qt/UserActions.h"
#include "tests/qt/UserDriver.h"
#include "tests/support/TempDir.h"
#include "ui/qt/CConverterApp.h"
#include "ui/qt/CConverterDlg.h"
#include "ui/qt/CSetPaths.h"

namespace korvane::test {
namespace {

class QtStartUpTest : public ::testing::Test {
 protected:
  // The settings file lies in a folder shared by the whole test process, so a pair left by an
  // earlier test is removed first. The old tree gets one file in ghosts and two in ghosts_sib, the
  // counts 1 and 2 that the main window's console must show.
  QtStartUpTest() {
    ForgetSettings();
    WriteBytes(old_ + "/ghosts/bigmap01.grec", "bigmap01 rest");
    WriteBytes(old_ + "/ghosts_sib/a01.grec", "a01 x");
    WriteBytes(old_ + "/ghosts_sib/b01.grec", "b01 x");
    WriteBytes(new_ + "/system/readme", "");
  }

  // The order of these members matters: old_ and new_ are built from temp_, and destruction in
  // reverse ends app_ before user_, and temp_ last.
  TempDir temp_;
  const std::string old_ = temp_ / "torvel18";
  const std::string new_ = temp_ / "torvel19";
  UserDriver user_;
  CConverterApp app_;
};

const Box kBothPathsBox{QMessageBox::Warning, "The two paths must be set", QMessageBox::Ok};

TEST_F(QtStartUpTest, FirstStartWarnsWhileAFieldIsEmptyAndCancelStoresNothing) {
  user_.Then<CSetPaths>("the empty folder dialog, From typed", [](CSetPaths& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Set Torvels Paths");
    EXPECT_EQ(Text(dialog, "from"), "");
    EXPECT_EQ(Text(dialog, "to"), "");
    EXPECT_EQ(FocusName(dialog), "set");
    Type(dialog, "from", "/somewhere/old");
    Click(dialog, "set");
  });
  user_.Then<QMessageBox>("the warning",
                          [](QMessageBox& box) { Answer(box, kBothPathsBox, QMessageBox::Ok); });
  // The other half of the check: From is emptied and To filled. The first line also shows that the
  // text typed before the warning is still there.
  user_.Then<CSetPaths>("the dialog again, only To typed", [](CSetPaths& dialog) {
    EXPECT_EQ(Text(dialog, "from"), "/somewhere/old");
    Type(dialog, "from", "");
    Type(dialog, "to", "/somewhere/new");
    Press(dialog, Qt::Key_Return);
  });
  user_.Then<QMessageBox>("the warning",
                          [](QMessageBox& box) { Answer(box, kBothPathsBox, QMessageBox::Ok); });
  user_.Then<CSetPaths>("the dialog, cancelled", [](CSetPaths& dialog) {
    EXPECT_EQ(Text(dialog, "from"), "");
    EXPECT_EQ(Text(dialog, "to"), "/somewhere/new");
    Press(dialog, Qt::Key_Escape);
  });

  app_.InitInstance();

  EXPECT_TRUE(user_.Finished());
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

TEST_F(QtStartUpTest, CancelAtStartLeavesTheStoredPairUntouched) {
  StoreSettings(old_, new_);
  // The write time is compared besides the bytes, because storing the same pair again would leave
  // equal bytes and go unnoticed.
  const std::string before = ReadBytes(SettingsPath());
  const auto modified = std::filesystem::last_write_time(SettingsPath());
  user_.Then<CSetPaths>("the dialog with the stored pair", [this](CSetPaths& dialog) {
    EXPECT_EQ(Text(dialog, "from").toStdString(), old_);
    EXPECT_EQ(Text(dialog, "to").toStdString(), new_);
    Press(dialog, Qt::Key_Escape);
  });

  app_.InitInstance();

  EXPECT_TRUE(user_.Finished());
  EXPECT_EQ(ReadBytes(SettingsPath()), before);
  EXPECT_EQ(std::filesystem::last_write_time(SettingsPath()), modified);
}

TEST_F(QtStartUpTest, StoredPairThatNoLongerPassesWarnsAndShowsTheDialogAgain) {
  // This folder is never created, so the old path fails the check while the new one exists.
  const std::string gone = temp_ / "gone";
  StoreSettings(gone, new_);
  user_.Then<CSetPaths>("the dialog with the stale pair, accepted",
                        [](CSetPaths& dialog) { Press(dialog, Qt::Key_Return); });
  user_.Then<QMessageBox>("the check's warning", [gone](QMessageBox& box) {
    Answer(box,
           {QMessageBox::Warning, "Can't find valid Torvel 1.8 Mod at " + gone, QMessageBox::Ok},
           QMessageBox::Ok);
  });
  user_.Then<CSetPaths>("the dialog again", [gone, this](CSetPaths& dialog) {
    EXPECT_EQ(Text(dialog, "from").toStdString(), gone);
    EXPECT_EQ(Text(dialog, "to").toStdString(), new_);
    Press(dialog, Qt::Key_Escape);
  });

  app_.InitInstance();

  EXPECT_TRUE(user_.Finished());
  // The refused pair stays in the file just as it was stored.
  EXPECT_EQ(StoredPair(), gone + "|" + new_);
}

TEST_F(QtStartUpTest, GoodPairOpensTheMainWindowWithTheCensusAndStoresThePair) {
  user_.Then<CSetPaths>("the dialog, both folders typed", [this](CSetPaths& dialog) {
    Type(dialog, "from", QString::fromStdString(old_));
    Type(dialog, "to", QString::fromStdString(new_));
    Press(dialog, Qt::Key_Return);
  });
  user_.Then<CConverterDlg>("the main window", [this](CConverterDlg& window) {
    EXPECT_EQ(window.windowTitle(), "Korvane");
    EXPECT_EQ(ConsoleText(window), Shown("Init ...\r\nNumber of Old Ral Ghosts : 1 at " + old_ +
                                         "\r\nNumber of Old SIB Ghosts : 2 at " + old_ +
                                         "\r\n\r\nOK ... Waiting for user ...\r\n\r\n"));
    // Read while the main window is still open: the pair has to be stored by then, not just when
    // the program ends. The same check after InitInstance shows that closing the window leaves it
    // alone.
    EXPECT_EQ(StoredPair(), old_ + "|" + new_);
    Press(window, Qt::Key_Escape);
  });

  app_.InitInstance();

  EXPECT_TRUE(user_.Finished());
  EXPECT_EQ(StoredPair(), old_ + "|" + new_);
}

}  // namespace
}  // namespace korvane::test
