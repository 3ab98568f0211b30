// Built with a third ghost set in the table of sets (ghosts_tst, tag tst) and nothing else
// changed: the set is planned, run, journaled, counted and undone as the two others are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Conversion.h"
#include "engine/GhostSets.h"
#include "engine/Journal.h"
#include "engine/Plan.h"
#include "engine/Undo.h"
#include "platform/NativeFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;

TEST(ThirdGhostSet, IsPlannedRunJournaledCountedAndUndone) {
  ASSERT_EQ(std::size(kGhostSets), 3u);
  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  TempDir dir;
  stdfs::create_directories(dir / "old/ghosts");
  stdfs::create_directories(dir / "old/ghosts_tst");
  stdfs::create_directories(dir / "new/system");
  WriteBytes(dir / "old/ghosts/ab.grec", "ab 1\r\n");
  WriteBytes(dir / "old/ghosts_tst/cd.grec", "cd 2\r\n");
  WriteBytes(dir / "old/ghosts_tst/cd.boo_01", "boo of cd");
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);

  const ConversionReport report = Convert(*fs, {dir / "old", dir / "new", true, {}}, {});
  EXPECT_EQ(report.outcome, ConversionReport::Outcome::kDone);
  EXPECT_TRUE(report.SafeToDelete());
  // Two passes a set, in the table's order: the third set's .grec and .boo_01 are the last two.
  ASSERT_EQ(report.result.moved.size(), 6u);
  EXPECT_EQ(report.result.moved[0], 1);
  EXPECT_EQ(report.result.moved[4], 1);
  EXPECT_EQ(report.result.moved[5], 1);
  EXPECT_EQ(report.Moved(), 3);
  EXPECT_EQ(ReadBytes(dir / "new/system/ghosts/cd_tv_tst.grec"), "tv_tst_cd 2\r\n");
  EXPECT_EQ(ReadBytes(dir / "new/system/ghosts/tv_tst_cd.boo_01"), "boo of cd");

  Journal journal;
  ASSERT_EQ(ReadJournal(*fs, report.journal, journal), kSuccess);
  EXPECT_FALSE(journal.damaged);
  EXPECT_EQ(journal.entries.size(), 3u);
  const UndoResult undone = UndoRun(*fs, journal, false);
  unsetenv("XDG_STATE_HOME");
  EXPECT_TRUE(undone.Complete());
  EXPECT_EQ(ReadBytes(dir / "old/ghosts_tst/cd.grec"), "cd 2\r\n");
  EXPECT_EQ(ReadBytes(dir / "old/ghosts_tst/cd.boo_01"), "boo of cd");
  EXPECT_EQ(ReadBytes(dir / "old/ghosts/ab.grec"), "ab 1\r\n");
  // The ghost folder the run made went with its ghosts.
  EXPECT_FALSE(stdfs::exists(PathOf(dir / "new/system/ghosts")));
}

}  // namespace
}  // namespace korvane::test
