#include "ui/PreviewUndo.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/RunHistory.h"
#include "platform/NativeFileSystem.h"
#include "tests/support/GhostChecks.h"
#include "tests/support/GhostInstallation.h"
#include "tests/support/RecordingUndoProgress.h"
#include "tests/support/RecordingUserInterface.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreeSnapshot.h"

namespace korvane::test {
namespace {

// A conversion made, then undone from the window's flow, with the user's answer as told.
class UndoFlowTest : public ::testing::Test {
 protected:
  UndoFlowTest() : converter_(ui_, fs_) {
    WriteBytes(temp_ / "old/ghosts/a.grec", "a b");
    WriteBytes(temp_ / "old/ghosts/b.boo_01", "boo");
    WriteBytes(temp_ / "old/ghosts_sib/c.grec", "c d");
    WriteBytes(temp_ / "new/system/readme", "");
    converter_.state.oldRoot = temp_ / "old";
    converter_.state.newRoot = temp_ / "new";
    converter_.WriteJournals(true);
  }

  // The question naming the run: its time comes from the journal, the rest is checked.
  void ExpectQuestion(const std::string& text) {
    const std::string asks = "Are you sure you want to undo the conversion of ";
    const std::string names = " ?\r\n\r\nIts 3 ghosts go back into " + (temp_ / "old") + ".";
    EXPECT_EQ(text.rfind(asks, 0), 0u) << text;
    EXPECT_TRUE(text.ends_with(names)) << text;
  }

  TempDir temp_;
  const std::unique_ptr<FileSystem> nativeFs_ = NativeFileSystem();
  FileSystem& fs_ = *nativeFs_;
  RecordingUserInterface ui_;
  RecordingUndoProgress progress_;
  Converter converter_;
};

TEST_F(UndoFlowTest, AnsweringNoChangesNothing) {
  EXPECT_FALSE(CanUndo(converter_, fs_));
  converter_.OnConvert();
  EXPECT_TRUE(CanUndo(converter_, fs_));
  const Tree converted = Snapshot(temp_.Path(), true);
  const std::string console = converter_.state.Console();
  ui_.calls.clear();
  ui_.confirmAnswer = false;

  OnUndo(converter_, fs_, progress_);

  ASSERT_EQ(ui_.calls.size(), 1u);
  ExpectQuestion(ui_.calls[0].text);
  EXPECT_EQ(Snapshot(temp_.Path(), true), converted);
  EXPECT_EQ(converter_.state.Console(), console);
  EXPECT_TRUE(CanUndo(converter_, fs_));
}

// An undo that cannot go ahead says why in a warning, and gives no count as if it had.
TEST_F(UndoFlowTest, AnUndoThatCannotGoAheadSaysWhy) {
  converter_.OnConvert();
  std::filesystem::remove_all(PathOf(temp_ / "old"));
  const Tree converted = Snapshot(temp_.Path(), true);
  ui_.calls.clear();

  OnUndo(converter_, fs_, progress_);

  // The way to undo it where the installations are now, which the window cannot do.
  std::vector<Journal> runs;
  ASSERT_EQ(ReadHistory(fs_, runs), kSuccess);
  const Journal* run = LastRunOf(runs, temp_ / "old", temp_ / "new");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(ui_.Texts(UiCall::Kind::kWarn),
            std::vector<std::string>{"The old installation " + (temp_ / "old") +
                                     " is missing; nothing was changed. Put it back where it "
                                     "was to undo this run, or, if the installations were "
                                     "moved, give where they are now: korvane-cli undo " +
                                     run->id + " --from OLD --to NEW"});
  EXPECT_TRUE(ui_.Texts(UiCall::Kind::kInform).empty());
  EXPECT_EQ(Snapshot(temp_.Path(), true), converted);
}

TEST_F(UndoFlowTest, GhostsLeftAloneAreCountedWithTheirReasons) {
  converter_.OnConvert();
  const std::string ghosts = temp_ / "new/system/ghosts";
  std::filesystem::remove(PathOf(ghosts + kSeparator + "c_tv_sib.grec"));
  WriteBytes(temp_ / "old/ghosts/b.boo_01", "another boo");
  ui_.calls.clear();

  OnUndo(converter_, fs_, progress_);

  const std::vector<std::string> asked = ui_.Texts(UiCall::Kind::kAsk);
  ASSERT_EQ(asked.size(), 1u);
  ExpectQuestion(asked[0]);
  EXPECT_EQ(ui_.Texts(UiCall::Kind::kInform),
            std::vector<std::string>{
                "Number of ghosts back : 1\t\r\nNumber of ghosts left alone : 2\t\r\n(1 old name "
                "taken, 1 removed since the run)\r\n\r\nCheck console for informations."});
  const std::string& console = converter_.state.Console();
  EXPECT_NE(console.find("left alone \"" + ghosts + kSeparator +
                         "c_tv_sib.grec\": removed since the run\r\n"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("restored \"" + ghosts + kSeparator + "a_tv_ral.grec\" -> \"" +
                         (temp_ / "old/ghosts/a.grec") + "\"\r\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(ReadBytes(temp_ / "old/ghosts/a.grec"), "a b");
  EXPECT_EQ(ReadBytes(temp_ / "old/ghosts/b.boo_01"), "another boo");
  // The old ghosts are counted again: a is back, c is not.
  EXPECT_EQ(converter_.state.oldRalCount, 1);
  EXPECT_EQ(converter_.state.oldSibCount, 0);
  // What was left alone can still be tried again.
  EXPECT_TRUE(CanUndo(converter_, fs_));
}

// Stopped between two batches, an undo leaves the ghosts it did not reach where the run put them,
// each whole at one place, says so, and can be carried on later.
TEST_F(UndoFlowTest, AnUndoStoppedAfterABatchLeavesTheRestConvertedAndCanGoOn) {
  constexpr int kGhosts = 600;
  const std::vector<OldFile> files = ManyGhosts(kGhosts);
  const GhostInstallation many = MakeInstallation(files, temp_ / "many18", temp_ / "many19");
  converter_.state.oldRoot = many.oldRoot;
  converter_.state.newRoot = many.newRoot;
  converter_.OnConvert();
  ASSERT_EQ(GhostProblems(many, Whole::kNewPlaceOnly), std::vector<std::string>{});
  ui_.calls.clear();
  RecordingUndoProgress stopping(1);

  OnUndo(converter_, fs_, stopping);

  ASSERT_EQ(stopping.batches.size(), 1u);
  const std::size_t back = stopping.batches[0].first;
  EXPECT_EQ(stopping.batches[0].second, static_cast<std::size_t>(kGhosts));
  EXPECT_TRUE(stopping.moved);
  const std::size_t left = kGhosts - back;
  EXPECT_EQ(ui_.Texts(UiCall::Kind::kInform),
            std::vector<std::string>{"Number of ghosts back : " + std::to_string(back) +
                                     "\t\r\nNumber of ghosts left alone : " + std::to_string(left) +
                                     "\t\r\n(" + std::to_string(left) +
                                     " not reached: the undo was stopped)\r\n\r\nCheck console "
                                     "for informations."});
  EXPECT_EQ(GhostProblems(many, Whole::kOnePlace), std::vector<std::string>{});
  EXPECT_EQ(StrayEntries(many), std::vector<std::string>{});
  std::size_t converted = 0;
  for (const Ghost& ghost : many.ghosts)
    converted += std::filesystem::exists(PathOf(ghost.newPath));
  EXPECT_EQ(converted, left);

  // Undone again, it puts back the rest.
  EXPECT_TRUE(CanUndo(converter_, fs_));
  OnUndo(converter_, fs_, progress_);
  EXPECT_EQ(NotBack(many, files), std::vector<std::string>{});
  EXPECT_FALSE(CanUndo(converter_, fs_));
}

// A run that moves nothing leaves no journal behind: the Undo entry still names the run before,
// with its ghosts, and is greyed when no run ever moved one.
TEST_F(UndoFlowTest, ARunThatMovesNothingLeavesNothingToUndo) {
  converter_.OnConvert();
  const std::string first = converter_.LastJournal();
  ASSERT_FALSE(first.empty());
  converter_.OnConvert();
  EXPECT_EQ(converter_.LastRun(), Converter::RunOutcome::kDone);
  EXPECT_EQ(converter_.LastJournal(), "");
  ui_.calls.clear();
  ui_.confirmAnswer = false;

  OnUndo(converter_, fs_, progress_);

  const std::vector<std::string> asked = ui_.Texts(UiCall::Kind::kAsk);
  ASSERT_EQ(asked.size(), 1u);
  ExpectQuestion(asked[0]);

  converter_.state.oldRoot = temp_ / "empty";
  WriteBytes(temp_ / "empty/ghosts/readme.txt", "");
  converter_.OnConvert();
  EXPECT_EQ(converter_.LastJournal(), "");
  EXPECT_FALSE(CanUndo(converter_, fs_));
}

// The window's preview while another conversion holds the pair's folders says so, and plans no
// move, as the run would refuse to start.
TEST_F(UndoFlowTest, APreviewDuringARunReportsTheRun) {
  const std::string destination = temp_ / "new/system/ghosts";
  std::filesystem::create_directories(PathOf(destination));
  std::unique_ptr<FolderLock> held;
  ASSERT_EQ(fs_.LockFolder(destination, held), kSuccess);

  OnPreview(converter_, fs_);

  const std::string problem = "another run holds the lock of " + destination;
  EXPECT_NE(converter_.state.Console().find("problem: " + problem + "\r\n"), std::string::npos)
      << converter_.state.Console();
  EXPECT_EQ(converter_.state.Console().find("move \""), std::string::npos)
      << converter_.state.Console();
  const std::vector<std::string> informed = ui_.Texts(UiCall::Kind::kInform);
  ASSERT_EQ(informed.size(), 1u);
  EXPECT_NE(informed[0].find(problem), std::string::npos) << informed[0];
  EXPECT_EQ(ReadBytes(temp_ / "old/ghosts/a.grec"), "a b");
}

}  // namespace
}  // namespace korvane::test
