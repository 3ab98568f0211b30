/*
 * Runs OnSetPaths on real folders with a dialog that answers from a script, and checks what comes
 * out: the converter's roots, its console text, the stored settings and the calls made to the user
 * interface. A refused pair brings a warning and shows the dialog again, so a script that begins
 * with one needs a further answer to end on. Accepting a pair puts a new census after the old log,
 * while cancelling leaves roots, log and settings as they were.
 */
#include "ui/SetPaths.h"

#include <gtest/gtest.h>

#include "platform/NativeFileSystem.h"
#include "tests/support/MapSettingsStore.h"
#include "tests/support/RecordingUserInterface.h"
#include "tests/support/ScriptedFolderDialog.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

// old holds one Ral ghost and old2 holds two SIB ghosts, so the counts tell which root the census
// read: 1 and 0 for old, 0 and 2 for old2.
class SetPathsTest : public ::testing::Test {
 protected:
  SetPathsTest() : converter_(ui_, fs_) {
    WriteBytes(temp_ / "old/ghosts/a.grec", "a b");
    WriteBytes(temp_ / "new/system/readme", "");
    WriteBytes(temp_ / "old2/ghosts_sib/b.grec", "b c");
    WriteBytes(temp_ / "old2/ghosts_sib/c.grec", "c d");
    WriteBytes(temp_ / "new2/system/readme", "");
    // Set straight on the state and not through OnSetPaths, so settings_ has no writes before the
    // test's own call.
    converter_.state.oldRoot = temp_ / "old";
    converter_.state.newRoot = temp_ / "new";
    converter_.state.Append("earlier log\r\n");
  }

  TempDir temp_;
  // fs_ refers to what nativeFs_ owns, and converter_ is built from ui_ and fs_, so the members
  // must stay in this order.
  const std::unique_ptr<FileSystem> nativeFs_ = NativeFileSystem();
  FileSystem& fs_ = *nativeFs_;
  RecordingUserInterface ui_;
  MapSettingsStore settings_;
  Converter converter_;
};

TEST_F(SetPathsTest, CancelKeepsRootsAndLogAndScrolls) {
  ScriptedFolderDialog dialog(
      {ScriptedFolderDialog::Accept("typed", "over"), ScriptedFolderDialog::Cancel()});
  // The first pair shown must come from the converter's roots; text left in the dialog must not
  // show through.
  dialog.m_strFrom = "stale";
  OnSetPaths(converter_, fs_, settings_, ui_, dialog);

  EXPECT_EQ(dialog.shown, (std::vector<std::pair<std::string, std::string>>{
                              {temp_ / "old", temp_ / "new"}, {"typed", "over"}}));
  EXPECT_EQ(converter_.state.oldRoot, temp_ / "old");
  EXPECT_EQ(converter_.state.newRoot, temp_ / "new");
  EXPECT_EQ(converter_.state.Console(), "earlier log\r\n");
  EXPECT_EQ(ui_.calls,
            (std::vector<UiCall>{Warn("Can't find valid Torvel 1.8 Mod at typed"), ScrollToEnd()}));
  EXPECT_TRUE(settings_.writes.empty());
}

TEST_F(SetPathsTest, AcceptedPairBecomesTheRootsWithANewCensusBlock) {
  ScriptedFolderDialog dialog({ScriptedFolderDialog::Accept(temp_ / "old2", temp_ / "new2")});
  OnSetPaths(converter_, fs_, settings_, ui_, dialog);

  EXPECT_EQ(converter_.state.oldRoot, temp_ / "old2");
  EXPECT_EQ(converter_.state.newRoot, temp_ / "new2");
  const std::string block = "Init ...\r\nNumber of Old Ral Ghosts : 0 at " + (temp_ / "old2") +
                            "\r\nNumber of Old SIB Ghosts : 2 at " + (temp_ / "old2") +
                            "\r\n\r\nOK ... Waiting for user ...\r\n\r\n";
  EXPECT_EQ(converter_.state.Console(), "earlier log\r\n" + block);
  EXPECT_EQ(settings_.writes,
            (std::vector<MapSettingsStore::Key>{{"Paths", "OldTorvel"}, {"Paths", "NewTorvel"}}));
  EXPECT_EQ(settings_.Read("Paths", "OldTorvel"), temp_ / "old2");
  EXPECT_EQ(settings_.Read("Paths", "NewTorvel"), temp_ / "new2");
  ASSERT_GE(ui_.calls.size(), 2u);
  EXPECT_EQ(ui_.calls.back(), ScrollToEnd());
  // The whole console is published, not just the new block, and before the scroll, which is the
  // last call.
  EXPECT_EQ(ui_.calls[ui_.calls.size() - 2], Publish("earlier log\r\n" + block));
}

TEST_F(SetPathsTest, OverlappingGhostFoldersAreRefusedAndNothingIsStored) {
  // The old root is the new installation's system folder: its ghosts folder is the destination.
  WriteBytes(temp_ / "new/system/ghosts/a_tv_ral.grec", "atv_ral_ b");
  // Each root passes on its own, so the warning is about the pair; the cancel then ends the
  // asking.
  ScriptedFolderDialog dialog({ScriptedFolderDialog::Accept(temp_ / "new/system", temp_ / "new"),
                               ScriptedFolderDialog::Cancel()});
  OnSetPaths(converter_, fs_, settings_, ui_, dialog);

  EXPECT_EQ(dialog.shown.size(), 2u);
  EXPECT_EQ(ui_.calls,
            (std::vector<UiCall>{Warn("Can't convert Torvel 1.8 Mod at " + (temp_ / "new/system") +
                                      " into Torvel 1.9 Mod at " + (temp_ / "new") +
                                      " : their ghost folders overlap"),
                                 ScrollToEnd()}));
  EXPECT_EQ(converter_.state.oldRoot, temp_ / "old");
  EXPECT_EQ(converter_.state.newRoot, temp_ / "new");
  EXPECT_EQ(converter_.state.Console(), "earlier log\r\n");
  EXPECT_TRUE(settings_.writes.empty());
}

TEST_F(SetPathsTest, AcceptingTheCurrentPairUnchangedRunsTheCensusAgain) {
  // The roots are the same before and after, so the block added to the log is what shows that the
  // census ran.
  ScriptedFolderDialog dialog({ScriptedFolderDialog::AcceptAsShown()});
  OnSetPaths(converter_, fs_, settings_, ui_, dialog);

  EXPECT_EQ(converter_.state.Console(),
            "earlier log\r\nInit ...\r\nNumber of Old Ral Ghosts : 1 at " + (temp_ / "old") +
                "\r\nNumber of Old SIB Ghosts : 0 at " + (temp_ / "old") +
                "\r\n\r\nOK ... Waiting for user ...\r\n\r\n");
}

}  // namespace
}  // namespace korvane::test
