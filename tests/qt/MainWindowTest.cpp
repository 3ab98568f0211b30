/*
 * Drives the converter's main window as a user would, then checks what it showed and what became
 * of the files. The fixture makes small old and new folder trees; a test queues its steps with
 * Then in the order the windows are to appear, and Run opens the window and lets them play out
 * until it closes. Checks inside a step see the live window, those after Run see the disk and the
 * stored pair. Helpers build the expected texts, work the context menu and read the progress from
 * the caption. Two tests use 60000 ghosts to stop a command midway.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>
#include <regex>

#include "engine/Conversion.h"
#include "platform/NativeFileSystem.h"
#include "tests/qt/SettingsFile.h"
#include "tests/qt/UserActions.h"
#include "tests/qt/UserDriver.h"
#include "tests/support/GhostChecks.h"
#include "tests/support/GhostInstallation.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreeSnapshot.h"
#include "ui/qt/CAboutBox.h"
#include "ui/qt/CConverterApp.h"
#include "ui/qt/CConverterDlg.h"
#include "ui/qt/CSetPaths.h"
#include "ui/qtcore/QtSettingsStore.h"

namespace korvane::test {
namespace {

const Box kConfirmBox{QMessageBox::Warning,
                      "Are you sure you want to convert ghosts ?\n\nYou should back up your old "
                      "ghosts before.",
                      QMessageBox::Ok | QMessageBox::Cancel};

// The block the console shows for a pair of roots. The counts leave out .boo_01 files: the
// fixture's old root holds bigmap01.grec and bigmap01.boo_01 in ghosts, yet its Ral count is 1.
std::string Census(const std::string& oldRoot, int ral, int sib) {
  return "Init ...\r\nNumber of Old Ral Ghosts : " + std::to_string(ral) + " at " + oldRoot +
         "\r\nNumber of Old SIB Ghosts : " + std::to_string(sib) + " at " + oldRoot +
         "\r\n\r\nOK ... Waiting for user ...\r\n\r\n";
}

// The last line of the console is in view and the view is at its end.
void ExpectScrolledToEnd(QWidget& window) {
  auto* console = window.findChild<QPlainTextEdit*>(QStringLiteral("console"));
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->verticalScrollBar()->value(), console->verticalScrollBar()->maximum());
  // The scroll bar alone could stand at its maximum with a stale range, so the block drawn at the
  // lower edge is checked too.
  const QTextCursor bottom =
      console->cursorForPosition(QPoint(2, console->viewport()->height() - 2));
  EXPECT_EQ(bottom.blockNumber(), console->document()->blockCount() - 1);
}

class QtMainWindowTest : public ::testing::Test {
 protected:
  QtMainWindowTest() {
    // Comes before a window is opened, so that the pair a test later reads back is not one left by
    // an earlier test.
    ForgetSettings();
    CConverterApp names;  // the application's name and icon, as at start-up
    WriteBytes(old_ + "/ghosts/bigmap01.grec", "bigmap01 rest\r\n");
    WriteBytes(old_ + "/ghosts/bigmap01.boo_01", "boo");
    WriteBytes(old_ + "/ghosts_sib/cave02.grec", "cave02 x");
    // The empty file is there for its folder: the new root needs a system folder, while
    // system/ghosts stays absent so that tests can tell whether a command made it.
    WriteBytes(new_ + "/system/readme", "");
    WriteBytes(other_ + "/ghosts/only01.grec", "only01");
    WriteBytes(otherNew_ + "/system/readme", "");
  }

  // Opens the main window on the pair and lets the user's steps run until it closes.
  void Run() {
    CConverterDlg window(fs_, settings_, {old_, new_});
    window.DoModal();
    // A step still waiting when the window closes would otherwise go unnoticed, together with the
    // checks inside it.
    EXPECT_TRUE(user_.Finished());
  }

  TempDir temp_;
  const std::string old_ = temp_ / "torvel18";
  const std::string new_ = temp_ / "torvel19";
  const std::string other_ = temp_ / "other18";
  const std::string otherNew_ = temp_ / "other19";
  const std::unique_ptr<FileSystem> nativeFs_ = NativeFileSystem();
  // Bound to *nativeFs_, so it must stay declared after it.
  FileSystem& fs_ = *nativeFs_;
  QtSettingsStore settings_;
  UserDriver user_;
};

TEST_F(QtMainWindowTest, EnterStartsTheConfirmationAndCancelChangesNothing) {
  user_.Then<CConverterDlg>("the main window, Enter", [](CConverterDlg& window) {
    EXPECT_EQ(FocusName(window), "convert");
    // Even with the console clicked into, Enter goes to Convert.
    auto* console = window.findChild<QPlainTextEdit*>(QStringLiteral("console"));
    ASSERT_NE(console, nullptr);
    QTest::mouseClick(console->viewport(), Qt::LeftButton);
    EXPECT_EQ(FocusName(window), "console");
    Press(window, Qt::Key_Return);
  });
  user_.Then<QMessageBox>("the confirmation", [](QMessageBox& box) {
    // Ok is the default, so the test has to press Cancel itself; Enter in this box would start the
    // conversion.
    EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Ok));
    Answer(box, kConfirmBox, QMessageBox::Cancel);
  });
  user_.Then<CConverterDlg>("the main window, still open", [this](CConverterDlg& window) {
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ConsoleText(window), Shown(Census(old_, 1, 1)));
    Press(window, Qt::Key_Escape);
  });

  Run();

  // Not even the destination folder may appear before the user has confirmed.
  EXPECT_FALSE(std::filesystem::exists(new_ + "/system/ghosts"));
  EXPECT_EQ(ListNames(old_ + "/ghosts"),
            (std::vector<std::string>{"bigmap01.boo_01", "bigmap01.grec"}));
}

TEST_F(QtMainWindowTest, ConvertMovesEveryGhostAndEndsWithTheSummary) {
  const std::string ghosts = new_ + "/system/ghosts/";
  // The whole console text, from the opening census to the closing prompt. Only a .grec gets an OK
  // line of its own; a .boo_01 shows up just in the count of its pass, as the 1 for
  // bigmap01.boo_01 does.
  const std::string log =
      Census(old_, 1, 1) + "OK : \"bigmap01\" Renamed to \"bigmap01_tv_ral\" And moved to \"" +
      ghosts + "\"\r\nNumber of Ral .Grec Renamed, Edited and Moved : 1\t\r\n\r\n" +
      "Number of Ral .boo_01 Renamed and Moved : 1\r\n\r\n\r\n" +
      "OK : \"cave02\" Renamed to \"cave02_tv_sib\" And moved to \"" + ghosts +
      "\"\r\nNumber of Sib .Grec Renamed, Edited and Moved : 1\t\r\n\r\n" +
      "Number of Sib .boo_01 Renamed and Moved : 0\r\n\r\n\r\nOK ... Waiting for user ...\r\n\r\n";
  user_.Then<CConverterDlg>("the main window, Convert",
                            [](CConverterDlg& window) { Click(window, "convert"); });
  user_.Then<QMessageBox>("the confirmation",
                          [](QMessageBox& box) { Answer(box, kConfirmBox, QMessageBox::Ok); });
  // The box is the first thing the user sees after the run, so the log is compared here as well as
  // after the box has closed.
  user_.Then<QMessageBox>("the summary", [log](QMessageBox& box) {
    // The whole log is in the console before the box shows.
    ASSERT_NE(box.parentWidget(), nullptr);
    EXPECT_EQ(ConsoleText(*box.parentWidget()), Shown(log));
    Answer(box,
           {QMessageBox::Information,
            "Number of Ral .Grec Renamed, Edited and Moved : 1\t\n\n"
            "Number of Sib .Grec Renamed, Edited and Moved : 1\t\n\n\n\n"
            "It is now safe to delete your ghosts and ghosts_sib folders\t\n"
            "under the torvel folder.\n(Make sure they are empty).",
            QMessageBox::Ok},
           QMessageBox::Ok);
  });
  user_.Then<CConverterDlg>("the main window after the run", [log](CConverterDlg& window) {
    EXPECT_EQ(ConsoleText(window), Shown(log));
    ExpectScrolledToEnd(window);
    Press(window, Qt::Key_Escape);
  });

  Run();

  // The two kinds of file are renamed differently: bigmap01.grec gets the tag after its number,
  // while bigmap01.boo_01 gets it before the number and becomes bigmaptv_ral_01.boo_01.
  EXPECT_EQ(ListNames(new_ + "/system/ghosts"),
            (std::vector<std::string>{"bigmap01_tv_ral.grec", "bigmaptv_ral_01.boo_01",
                                      "cave02_tv_sib.grec"}));
  // Only the first word changes, to the same form as the .boo_01 name. The rest of the bytes, the
  // line end included, must stay as they were.
  EXPECT_EQ(ReadBytes(new_ + "/system/ghosts/bigmap01_tv_ral.grec"), "bigmaptv_ral_01 rest\r\n");
  EXPECT_TRUE(ListNames(old_ + "/ghosts").empty());
}

// A timer plays a user who keeps clicking Convert and Set Paths and pressing Enter during the run.
// If one of these got through, its box or dialog would appear where the queue expects the summary
// or the main window.
TEST_F(QtMainWindowTest, ASecondConvertCannotStartInsideTheFirst) {
  // Enough ghosts for the run to paint several frames, when the impatient user acts.
  for (int i = 0; i < 3000; ++i)
    WriteBytes(old_ + "/ghosts/g" + std::to_string(1000 + i) + ".boo_01", "");
  // True from the confirmation until the summary. The timer, the flags and the window pointer are
  // shared by reference with the steps, so they have to live until Run returns.
  bool running = false;
  int attempts = 0;
  QTimer impatient;
  CConverterDlg* shown = nullptr;
  QObject::connect(&impatient, &QTimer::timeout, [&] {
    // Acts only while the main window itself is the active modal widget, so the timer cannot
    // disturb the confirmation or the summary.
    if (!running || shown == nullptr || QApplication::activeModalWidget() != shown) return;
    ++attempts;
    Click(*shown, "convert");
    Click(*shown, "setPaths");
    QTest::keyClick(shown, Qt::Key_Return);
  });
  // A zero interval fires whenever the event loop has nothing else to do, so each time the run
  // lets events through there is a chance to click.
  impatient.start(0);
  user_.Then<CConverterDlg>("the main window, Convert", [&](CConverterDlg& window) {
    shown = &window;
    Click(window, "convert");
  });
  user_.Then<QMessageBox>("the confirmation", [&](QMessageBox& box) {
    // Set before the answer, because the run may begin while the box is still being answered.
    running = true;
    Answer(box, kConfirmBox, QMessageBox::Ok);
  });
  user_.Then<QMessageBox>("the one summary", [&](QMessageBox& box) {
    running = false;
    EXPECT_EQ(box.icon(), QMessageBox::Information);
    box.accept();
  });
  user_.Then<CConverterDlg>("the main window, still open", [](CConverterDlg& window) {
    EXPECT_TRUE(window.isVisible());
    Press(window, Qt::Key_Escape);
  });

  Run();

  // Without this the test would pass even if the timer had never found a moment to click.
  EXPECT_GT(attempts, 0);
  // The 3000 files made above plus the fixture's three: bigmap01.grec, bigmap01.boo_01 and
  // cave02.grec.
  EXPECT_EQ(ListNames(new_ + "/system/ghosts").size(), 3003u);
}

// Opens the folder dialog twice. The path typed before the first Escape must be gone the second
// time, which shows that the dialog is filled from the window's roots and not from its last
// entries.
TEST_F(QtMainWindowTest, SetPathsCancelledKeepsRootsAndLog) {
  user_.Then<CConverterDlg>("the main window, Set Paths",
                            [](CConverterDlg& window) { Click(window, "setPaths"); });
  user_.Then<CSetPaths>("the folder dialog with the roots", [this](CSetPaths& dialog) {
    EXPECT_EQ(Text(dialog, "from").toStdString(), old_);
    EXPECT_EQ(Text(dialog, "to").toStdString(), new_);
    Type(dialog, "from", QString::fromStdString(other_));
    Press(dialog, Qt::Key_Escape);
  });
  user_.Then<CConverterDlg>("the main window, unchanged", [this](CConverterDlg& window) {
    EXPECT_EQ(ConsoleText(window), Shown(Census(old_, 1, 1)));
    ExpectScrolledToEnd(window);
    Click(window, "setPaths");
  });
  user_.Then<CSetPaths>("the folder dialog with the same roots", [this](CSetPaths& dialog) {
    EXPECT_EQ(Text(dialog, "from").toStdString(), old_);
    Press(dialog, Qt::Key_Escape);
  });
  user_.Then<CConverterDlg>("the main window, closed",
                            [](CConverterDlg& window) { Press(window, Qt::Key_Escape); });

  Run();

  // The stored pair is the one the window was opened on; the cancelled entry never reaches the
  // settings.
  EXPECT_EQ(StoredPair(), old_ + "|" + new_);
}

TEST_F(QtMainWindowTest, SetPathsRefusedThenCancelledKeepsTheOldRoots) {
  // This folder is never created, so the new root fails the check while other_ passes, and the
  // warning names the new root alone.
  const std::string bare = temp_ / "bare";
  user_.Then<CConverterDlg>("the main window, Set Paths",
                            [](CConverterDlg& window) { Click(window, "setPaths"); });
  user_.Then<CSetPaths>("the folder dialog, a bad new root", [this, bare](CSetPaths& dialog) {
    Type(dialog, "from", QString::fromStdString(other_));
    Type(dialog, "to", QString::fromStdString(bare));
    Click(dialog, "set");
  });
  user_.Then<QMessageBox>("the check's warning", [bare](QMessageBox& box) {
    Answer(box,
           {QMessageBox::Warning, "Can't find valid Torvel 1.9 Mod at " + bare, QMessageBox::Ok},
           QMessageBox::Ok);
  });
  // After the warning the dialog comes back with the refused entries, so the user can correct them
  // instead of typing both again.
  user_.Then<CSetPaths>("the dialog with the user's entries", [this, bare](CSetPaths& dialog) {
    EXPECT_EQ(Text(dialog, "from").toStdString(), other_);
    EXPECT_EQ(Text(dialog, "to").toStdString(), bare);
    Press(dialog, Qt::Key_Escape);
  });
  user_.Then<CConverterDlg>("the main window, Set Paths again", [this](CConverterDlg& window) {
    EXPECT_EQ(ConsoleText(window), Shown(Census(old_, 1, 1)));
    Click(window, "setPaths");
  });
  // Cancelling after a refusal drops those entries: a fresh opening shows the roots still in use.
  user_.Then<CSetPaths>("the folder dialog with the kept roots", [this](CSetPaths& dialog) {
    EXPECT_EQ(Text(dialog, "from").toStdString(), old_);
    EXPECT_EQ(Text(dialog, "to").toStdString(), new_);
    Press(dialog, Qt::Key_Escape);
  });
  user_.Then<CConverterDlg>("the main window, closed",
                            [](CConverterDlg& window) { Press(window, Qt::Key_Escape); });

  Run();

  EXPECT_EQ(StoredPair(), old_ + "|" + new_);
}

TEST_F(QtMainWindowTest, SetPathsAcceptedAddsACensusBlockAndStoresThePair) {
  user_.Then<CConverterDlg>("the main window, Set Paths",
                            [](CConverterDlg& window) { Click(window, "setPaths"); });
  user_.Then<CSetPaths>("the folder dialog, another pair", [this](CSetPaths& dialog) {
    Type(dialog, "from", QString::fromStdString(other_));
    Type(dialog, "to", QString::fromStdString(otherNew_));
    Press(dialog, Qt::Key_Return);
  });
  user_.Then<CConverterDlg>("the main window with two blocks", [this](CConverterDlg& window) {
    // The new census follows the old one instead of replacing it. The other root has one .grec in
    // ghosts and no ghosts_sib folder, hence the counts 1 and 0.
    EXPECT_EQ(ConsoleText(window), Shown(Census(old_, 1, 1) + Census(other_, 1, 0)));
    ExpectScrolledToEnd(window);
    // Read while the window is still open, so the pair must be stored on acceptance and not just
    // at closing.
    EXPECT_EQ(StoredPair(), other_ + "|" + otherNew_);
    Press(window, Qt::Key_Escape);
  });

  Run();
}

// The entry of a context menu with this name; none when the menu lacks it.
QAction* MenuEntry(QMenu& menu, const char* name) {
  for (QAction* entry : menu.actions())
    if (entry->objectName() == QLatin1String(name)) return entry;
  return nullptr;
}

// Opens the context menu of the window or of its console, then acts on it.
void OpenMenu(UserDriver& user, bool onConsole, std::function<void(QMenu&)> act) {
  // Queues two steps, the right click and the menu it brings up, so call this at the place in the
  // sequence where the menu is to open.
  user.Then<CConverterDlg>("the main window, context menu", [onConsole](CConverterDlg& window) {
    auto* console = window.findChild<QWidget*>(QStringLiteral("console"));
    auto* convert = window.findChild<QWidget*>(QStringLiteral("convert"));
    ASSERT_TRUE(console != nullptr && convert != nullptr);
    // A command's last box closes a moment before its worker lets go of the converter; until
    // then Convert is greyed, and so are the menu's commands.
    ASSERT_TRUE(QTest::qWaitFor([convert] { return convert->isEnabled(); }, 10000));
    // In the window's template the console ends at 7 + 342 = 349 units and the buttons start at
    // 358. The midpoint falls into that gap of 9 units, where no child widget takes the click.
    if (onConsole) {
      RightClick(*console, console->rect().center());
    } else {
      // The bare window, between the console and the buttons.
      RightClick(window, QPoint((console->geometry().right() + convert->geometry().left()) / 2,
                                window.height() / 2));
    }
  });
  user.Then<QMenu>("the context menu", std::move(act));
}

// Picks an entry of the context menu of the window or of its console, checking its text.
void Choose(UserDriver& user, const char* name, const char* text, bool onConsole = true) {
  OpenMenu(user, onConsole, [name, text](QMenu& menu) {
    QAction* entry = MenuEntry(menu, name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), text);
    EXPECT_TRUE(entry->isEnabled());
    // A real click both closes the menu and runs the command. Calling trigger() on the action
    // would leave the menu open, and it would stand in the way of the next step.
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(entry).center());
  });
}

// Opens the About box from the context menu of the window or of its console.
void OpenAbout(UserDriver& user, bool onConsole) {
  Choose(user, "about", "&About Korvane...", onConsole);
}

// Opens the box once from the bare window and once from the console, and closes it first by a
// right click on its text, then by Enter.
TEST_F(QtMainWindowTest, AboutBoxOpensTwiceOneAtATime) {
  const auto expectOneAbout = [](CAboutBox& about) {
    EXPECT_EQ(about.windowTitle(), "About Korvane");
    // A box that was hidden but not destroyed at the first closing would still be a child and make
    // this 2 the second time.
    EXPECT_EQ(about.parentWidget()->findChildren<CAboutBox*>().size(), 1);
    EXPECT_TRUE(about.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(about.windowFlags() & Qt::WindowCloseButtonHint);
    auto* text = about.findChild<QLabel*>(QStringLiteral("aboutText"));
    ASSERT_NE(text, nullptr);
    const QStringList lines = text->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "Korvane Version 1.0");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Converter tool for Torvel v1.9");
    EXPECT_EQ(lines[4], "");
  };
  OpenAbout(user_, false);
  user_.Then<CAboutBox>("the About box, clicked", [&](CAboutBox& about) {
    expectOneAbout(about);
    QTest::mouseClick(about.findChild<QLabel*>(QStringLiteral("aboutText")), Qt::RightButton);
  });
  OpenAbout(user_, true);
  user_.Then<CAboutBox>("the About box again, Enter", [&](CAboutBox& about) {
    expectOneAbout(about);
    Press(about, Qt::Key_Return);
  });
  user_.Then<CConverterDlg>("the main window, closed", [](CConverterDlg& window) {
    // After closing, the box must be gone from the window's children, not merely hidden.
    EXPECT_TRUE(window.findChildren<CAboutBox*>().isEmpty());
    Press(window, Qt::Key_Escape);
  });

  Run();
}

// What a run of the fixture's pair would move, the Ral .grec's new name taken or not.
std::string PlannedTotals(bool taken, const std::string& lineEnd) {
  // Shared by the console, which passes "\r\n", and the box, which passes "\n". A taken name
  // changes only the Ral .grec count, from 1 to 0; the other three ghosts' counts are unaffected.
  return "Number of Ral .Grec to rename, edit and move : " + std::string(taken ? "0" : "1") +
         lineEnd + "Number of Ral .boo_01 to rename and move : 1" + lineEnd +
         "Number of Sib .Grec to rename, edit and move : 1" + lineEnd +
         "Number of Sib .boo_01 to rename and move : 0" + lineEnd;
}

// The preview's lines of the pair of the fixture, the Ral .grec's new name taken or not.
std::string PreviewLines(const std::string& oldRoot, const std::string& ghosts, bool taken) {
  // The lines come in the order of the run: ghosts first, then ghosts_sib. With the name taken,
  // the first line says keep instead of move and gains a problem line, while its first-word line
  // stays.
  return "Preview of the conversion (no file is changed) ...\r\n" +
         std::string(taken ? "keep" : "move") + " \"" + oldRoot + "/ghosts/bigmap01.grec\" -> \"" +
         ghosts +
         "/bigmap01_tv_ral.grec\"\r\n  first word \"bigmap01\" -> \"bigmaptv_ral_01\"\r\n" +
         (taken ? "  problem: destination taken\r\n" : "") + "move \"" + oldRoot +
         "/ghosts/bigmap01.boo_01\" -> \"" + ghosts + "/bigmaptv_ral_01.boo_01\"\r\nmove \"" +
         oldRoot + "/ghosts_sib/cave02.grec\" -> \"" + ghosts +
         "/cave02_tv_sib.grec\"\r\n  first word \"cave02\" -> \"cavetv_sib_02\"\r\n" +
         PlannedTotals(taken, "\r\n") + "\r\n\r\nOK ... Waiting for user ...\r\n\r\n";
}

// The preview's box: nothing changed, what the run would move, its problems; never an advice to
// delete anything, since nothing moved.
Box PreviewSummary(const std::string& oldRoot, bool taken) {
  return {
      QMessageBox::Information,
      "Preview only: no file was changed.\n\nThe conversion would:\n" + PlannedTotals(taken, "\n") +
          "\n" +
          (taken ? "Problems found : 1\n\"" + oldRoot + "/ghosts/bigmap01.grec\": destination taken"
                 : "No problem found."),
      QMessageBox::Ok};
}

TEST_F(QtMainWindowTest, PreviewChangesNothingAndListsATakenName) {
  const std::string ghosts = new_ + "/system/ghosts";
  // Occupies the name that bigmap01.grec would get and creates the destination folder on the way.
  WriteBytes(ghosts + "/bigmap01_tv_ral.grec", "taken");
  std::filesystem::permissions(old_ + "/ghosts/bigmap01.boo_01",
                               std::filesystem::perms::owner_read);
  // Taken after the setup, since the occupying file and the changed permission belong to the state
  // that must be preserved. The read-only .boo_01 is still expected as a move, so the problem
  // count stays at 1.
  const Tree before = Snapshot(temp_.Path(), true);
  Choose(user_, "preview", "&Preview the conversion");
  user_.Then<QMessageBox>("the summary the run would give", [&](QMessageBox& box) {
    EXPECT_EQ(ConsoleText(*box.parentWidget()),
              Shown(Census(old_, 1, 1) + PreviewLines(old_, ghosts, true)));
    Answer(box, PreviewSummary(old_, true), QMessageBox::Ok);
  });
  user_.Then<CConverterDlg>("the main window", [](CConverterDlg& window) {
    ExpectScrolledToEnd(window);
    Press(window, Qt::Key_Escape);
  });

  Run();

  EXPECT_EQ(Snapshot(temp_.Path(), true), before);
}

// Here nothing stands in the destination folder's place. The preview names paths inside
// system/ghosts without creating it.
TEST_F(QtMainWindowTest, PreviewMakesNoFolder) {
  const Tree before = Snapshot(temp_.Path(), true);
  Choose(user_, "preview", "&Preview the conversion", false);
  user_.Then<QMessageBox>("the summary the run would give", [&](QMessageBox& box) {
    EXPECT_EQ(ConsoleText(*box.parentWidget()),
              Shown(Census(old_, 1, 1) + PreviewLines(old_, new_ + "/system/ghosts", false)));
    Answer(box, PreviewSummary(old_, false), QMessageBox::Ok);
  });
  user_.Then<CConverterDlg>("the main window",
                            [](CConverterDlg& window) { Press(window, Qt::Key_Escape); });

  Run();

  EXPECT_EQ(Snapshot(temp_.Path(), true), before);
  EXPECT_FALSE(std::filesystem::exists(new_ + "/system/ghosts"));
}

TEST_F(QtMainWindowTest, UndoIsGreyedWithNothingToUndo) {
  OpenMenu(user_, true, [](QMenu& menu) {
    QAction* undo = MenuEntry(menu, "undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), "&Undo the last conversion...");
    EXPECT_FALSE(undo->isEnabled());
    // Preview being enabled shows that Undo is greyed for lack of a conversion and not because the
    // converter is busy.
    EXPECT_TRUE(MenuEntry(menu, "preview")->isEnabled());
    Press(menu, Qt::Key_Escape);
  });
  user_.Then<CConverterDlg>("the main window",
                            [](CConverterDlg& window) { Press(window, Qt::Key_Escape); });

  Run();
}

TEST_F(QtMainWindowTest, UndoAfterAConversionPutsThePairBackByteForByte) {
  const std::string ghosts = new_ + "/system/ghosts";
  // Made before the snapshot so that the folder is on both sides of the final comparison, whether
  // or not an undo removes a folder.
  std::filesystem::create_directories(ghosts);
  // A read-only ghost has to make the trip there and back as well.
  std::filesystem::permissions(old_ + "/ghosts_sib/cave02.grec",
                               std::filesystem::perms::owner_read);
  const Tree before = Snapshot(temp_.Path(), false);
  user_.Then<CConverterDlg>("the main window, Convert",
                            [](CConverterDlg& window) { Click(window, "convert"); });
  user_.Then<QMessageBox>("the confirmation",
                          [](QMessageBox& box) { Answer(box, kConfirmBox, QMessageBox::Ok); });
  user_.Then<QMessageBox>("the summary", [](QMessageBox& box) { box.accept(); });
  Choose(user_, "undo", "&Undo the last conversion...");
  // Read from the question's text and used again in the next step, where the console must name the
  // same conversion. It is declared out here because both steps need it.
  std::string time;
  user_.Then<QMessageBox>("the question", [&](QMessageBox& box) {
    const std::string text = box.text().toStdString();
    const std::string start = "Are you sure you want to undo the conversion of ";
    const std::size_t end = text.find(" ?\n\n");
    ASSERT_EQ(text.rfind(start, 0), 0u) << text;
    ASSERT_NE(end, std::string::npos) << text;
    time = text.substr(start.size(), end - start.size());
    // The value depends on the clock, so only its length is checked: ten characters of date, a
    // space and eight of time make 19.
    EXPECT_EQ(time.size(), std::string("2026-12-16 04:15:00").size());
    Answer(box,
           {QMessageBox::Question, start + time + " ?\n\nIts 3 ghosts go back into " + old_ + ".",
            QMessageBox::Yes | QMessageBox::No},
           QMessageBox::Yes);
  });
  user_.Then<QMessageBox>("the undo's end", [&](QMessageBox& box) {
    const std::string console = ConsoleText(*box.parentWidget());
    // The undo goes backwards: cave02, moved last, returns first and bigmap01.grec last. A fresh
    // census follows, with the same counts as at the start. The three ghosts here are files, so
    // the .boo_01 counts, unlike in the census.
    const std::string undo =
        "Undo of the conversion of " + time + " ...\r\nrestored \"" + ghosts +
        "/cave02_tv_sib.grec\" -> \"" + old_ + "/ghosts_sib/cave02.grec\"\r\nrestored \"" + ghosts +
        "/bigmaptv_ral_01.boo_01\" -> \"" + old_ + "/ghosts/bigmap01.boo_01\"\r\nrestored \"" +
        ghosts + "/bigmap01_tv_ral.grec\" -> \"" + old_ + "/ghosts/bigmap01.grec\"\r\n\r\n" +
        Census(old_, 1, 1);
    // Only the end is compared, as the opening census and the conversion's own log stand before
    // it.
    EXPECT_TRUE(console.ends_with(Shown(undo))) << console;
    Answer(box,
           {QMessageBox::Information,
            "Number of ghosts back : 3\t\nNumber of ghosts left alone : 0\t", QMessageBox::Ok},
           QMessageBox::Ok);
  });
  OpenMenu(user_, false, [](QMenu& menu) {
    // Once undone, the conversion is no longer offered, so the entry is greyed as it was before
    // any run.
    EXPECT_FALSE(MenuEntry(menu, "undo")->isEnabled());
    Press(menu, Qt::Key_Escape);
  });
  user_.Then<CConverterDlg>("the main window",
                            [](CConverterDlg& window) { Press(window, Qt::Key_Escape); });

  Run();

  EXPECT_EQ(Snapshot(temp_.Path(), false), before);
}

// The ghosts done of the run the window's caption counts; -1 when it counts none.
long long GhostsDone(QWidget& window) {
  // The whole caption must match. "Korvane - 1200 of 60000 ghosts done" gives 1200, and the plain
  // "Korvane" of an idle window gives -1. The total is fixed, so this works only for installations
  // of 60000 ghosts.
  std::smatch count;
  // Kept in a named string because the match holds iterators into it, which are read after the
  // match is done.
  const std::string caption = window.windowTitle().toStdString();
  if (!std::regex_match(caption, count, std::regex("Korvane - ([0-9]+) of 60000 ghosts done")))
    return -1;
  return std::stoll(count[1]);
}

// Lets the window's events run until its caption counts more ghosts done than `than`.
long long WaitForMoreDone(QWidget& window, long long than) {
  // Pass the last count seen to prove that the command went on since then. With 0 it waits for the
  // first ghost done, as an idle caption counts as -1. The wait runs the event loop, without which
  // the caption could not change, and gives up after 15 seconds.
  QElapsedTimer waited;
  waited.start();
  while (GhostsDone(window) <= than && waited.elapsed() < 15000) QTest::qWait(20);
  EXPECT_GT(GhostsDone(window), than) << window.windowTitle().toStdString();
  // Read again, so the result can be higher than the count that ended the wait.
  return GhostsDone(window);
}

// Answers No to the question to stop, checks the command goes on, asks again with Escape and
// answers Yes.
void AnswerNoThenYes(UserDriver& user, const Box& question, long long& done) {
  // The steps run after this function has returned, so the question is copied into them, while
  // done is kept by reference and must outlive the window's run.
  user.Then<QMessageBox>("the question, No",
                         [question](QMessageBox& box) { Answer(box, question, QMessageBox::No); });
  user.Then<CConverterDlg>("the main window, Escape", [&done](CConverterDlg& window) {
    // Must rise above the count from before the question: answering No lets the command carry on.
    done = WaitForMoreDone(window, done);
    Press(window, Qt::Key_Escape);
  });
  user.Then<QMessageBox>("the question, Yes",
                         [question](QMessageBox& box) { Answer(box, question, QMessageBox::Yes); });
}

TEST_F(QtMainWindowTest, ALongConversionAnswersCountsAndStopsWhenClosed) {
  // In memory: on a busy disk, making and removing so many files alone would take minutes.
  const TempDir many(std::string("/dev/shm"));
  const GhostInstallation installation =
      MakeInstallation(ManyGhosts(60000), many / "old", many / "new");
  // The last count seen. Each wait starts from it, so the run is shown to advance from step to
  // step.
  long long done = -1;
  QElapsedTimer opening;
  user_.Then<CConverterDlg>("the main window, Convert",
                            [](CConverterDlg& window) { Click(window, "convert"); });
  user_.Then<QMessageBox>("the confirmation",
                          [](QMessageBox& box) { Answer(box, kConfirmBox, QMessageBox::Ok); });
  user_.Then<CConverterDlg>("the main window, its context menu", [&](CConverterDlg& window) {
    done = WaitForMoreDone(window, 0);
    auto* console = window.findChild<QWidget*>(QStringLiteral("console"));
    ASSERT_NE(console, nullptr);
    opening.start();
    RightClick(*console, console->rect().center());
  });
  user_.Then<QMenu>("the context menu", [&](QMenu& menu) {
    // The window has to answer during the run: the menu must open within a second of the right
    // click.
    EXPECT_LT(opening.elapsed(), 1000);
    // Nothing else starts while the run holds the converter.
    EXPECT_FALSE(MenuEntry(menu, "preview")->isEnabled());
    EXPECT_FALSE(MenuEntry(menu, "undo")->isEnabled());
    Press(menu, Qt::Key_Escape);
  });
  user_.Then<CConverterDlg>("the main window, closed", [&](CConverterDlg& window) {
    // The count must have grown since the menu was asked for, so opening the menu did not halt the
    // run.
    done = WaitForMoreDone(window, done);
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("convert"))->isEnabled());
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("setPaths"))->isEnabled());
    // Closing does not end the window at once; it brings up the question below.
    window.close();
  });
  const Box question{QMessageBox::Question,
                     "A conversion is running.\n\nStop it after its current batch ? Every ghost "
                     "stays whole: those not moved yet stay in the old folders.",
                     QMessageBox::Yes | QMessageBox::No};
  AnswerNoThenYes(user_, question, done);
  // Kept outside the step so that its wording can be checked after the window has closed.
  std::string summary;
  user_.Then<QMessageBox>("the summary", [&](QMessageBox& box) {
    summary = box.text().toStdString();
    EXPECT_EQ(box.icon(), QMessageBox::Information);
    // The console tells it too, before the totals of the passes.
    const std::string console = ConsoleText(*box.parentWidget());
    EXPECT_NE(console.find("The run stopped after its batch, as asked: the ghosts not moved are "
                           "still in the old folders.\nNumber of "),
              std::string::npos);
    EXPECT_TRUE(console.ends_with("OK ... Waiting for user ...\n\n"));
    box.accept();
  });

  // Opened here rather than through Run, because Run uses the fixture's small pair.
  CConverterDlg window(fs_, settings_, {installation.oldRoot, installation.newRoot});
  window.DoModal();
  EXPECT_TRUE(user_.Finished());

  EXPECT_NE(summary.find("\n\nThe run stopped after its batch, as asked: the ghosts not moved "
                         "are still in the old folders.\nThere was/were error(s). Check console "
                         "for informations.\t"),
            std::string::npos)
      << summary;
  // Ghosts remain in the old folders after a stop, so the advice to delete them must be left out.
  EXPECT_EQ(summary.find("safe to delete"), std::string::npos) << summary;
  // Stopped in mid-run, between two batches: every ghost at one of its places, whole.
  const std::size_t moved = ListNames(installation.newRoot + "/system/ghosts").size();
  EXPECT_GT(moved, 0u);
  EXPECT_LT(moved, 60000u);
  EXPECT_EQ(GhostProblems(installation, Whole::kOnePlace), std::vector<std::string>{});
  EXPECT_EQ(StrayEntries(installation), std::vector<std::string>{});
}

TEST_F(QtMainWindowTest, ALongUndoCountsAndStopsWhenClosed) {
  const TempDir many(std::string("/dev/shm"));
  const GhostInstallation installation =
      MakeInstallation(ManyGhosts(60000), many / "old", many / "new");
  // Converts through the engine without a window. The window opened later must still offer this
  // conversion for undo, although it did not run it.
  ASSERT_EQ(Convert(fs_, {installation.oldRoot, installation.newRoot, true, {}}, {}).outcome,
            ConversionReport::Outcome::kDone);
  // Confirms the starting point, with the ghosts at their new places only, so that a ghost found
  // at an old place later was put there by the undo.
  ASSERT_EQ(GhostProblems(installation, Whole::kNewPlaceOnly), std::vector<std::string>{});
  long long done = -1;
  Choose(user_, "undo", "&Undo the last conversion...");
  user_.Then<QMessageBox>("the undo's question", [&](QMessageBox& box) {
    // Only the end is compared, because the question starts with the time of the conversion, which
    // the test does not know.
    EXPECT_TRUE(box.text().endsWith(" ?\n\nIts 60000 ghosts go back into " +
                                    QString::fromStdString(installation.oldRoot) + "."))
        << box.text().toStdString();
    box.button(QMessageBox::Yes)->click();
  });
  user_.Then<CConverterDlg>("the main window, closed", [&](CConverterDlg& window) {
    // An undo counts in the caption in the same form as a conversion, so the same helper can
    // follow it.
    done = WaitForMoreDone(window, 0);
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("convert"))->isEnabled());
    window.close();
  });
  const Box question{QMessageBox::Question,
                     "An undo is running.\n\nStop it after its current batch ? Every ghost "
                     "stays whole: those not put back yet stay in the new installation.",
                     QMessageBox::Yes | QMessageBox::No};
  AnswerNoThenYes(user_, question, done);
  std::string summary;
  user_.Then<QMessageBox>("the undo's end", [&](QMessageBox& box) {
    summary = box.text().toStdString();
    EXPECT_EQ(box.icon(), QMessageBox::Information);
    box.accept();
  });

  CConverterDlg window(fs_, settings_, {installation.oldRoot, installation.newRoot});
  window.DoModal();
  EXPECT_TRUE(user_.Finished());

  // How many ghosts were not reached depends on when the stop took effect, so the number before
  // this text is left unchecked.
  EXPECT_NE(summary.find(" not reached: the undo was stopped)\n\nCheck console for informations."),
            std::string::npos)
      << summary;
  // Stopped between two batches: every ghost whole at exactly one of its places, some of each.
  const std::size_t converted = ListNames(installation.newRoot + "/system/ghosts").size();
  EXPECT_GT(converted, 0u);
  EXPECT_LT(converted, 60000u);
  EXPECT_EQ(GhostProblems(installation, Whole::kOnePlace), std::vector<std::string>{});
  EXPECT_EQ(StrayEntries(installation), std::vector<std::string>{});
}

// Each round uses a new box and tries the middle button first, so the box is known to be still
// open when the left or right click closes it.
TEST(QtAboutBox, ClosesOnTheLeftAndRightMouseButtonsOnly) {
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    CAboutBox about;
    about.show();
    // The clicks go to the label, not to the box itself, so a click on the text has to close the
    // box too.
    QLabel* text = about.findChild<QLabel*>(QStringLiteral("aboutText"));
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text, Qt::MiddleButton);
    EXPECT_TRUE(about.isVisible());
    QTest::mouseClick(text, button);
    EXPECT_FALSE(about.isVisible()) << button;
    // Both buttons end the box with the same result, as accepting it does.
    EXPECT_EQ(about.result(), QDialog::Accepted);
  }
}

}  // namespace
}  // namespace korvane::test
