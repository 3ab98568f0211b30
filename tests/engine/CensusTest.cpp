/*
 * Writes small files into an old installation, has the converter count them on the platform's own
 * file system, and compares the counts left in the shared state. Counting follows the old root
 * held in that state, so a test sets the root first, then writes files, then asks for the report.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Census.h"
#include "engine/GhostSets.h"
#include "platform/NativeFileSystem.h"
#include "tests/engine/Installation.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;

class CensusTest : public testing::Test {
 protected:
  // Declaration order matters: the reference below is bound to this object, and the installation
  // is built on that reference.
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  Installation at{fs};
};

TEST_F(CensusTest, CountsTheGrecGhostsOfEachSet) {
  WriteBytes(at.Old("ghosts", "a.grec"), "a");
  WriteBytes(at.Old("ghosts", "B.GREC"), "b");
  WriteBytes(at.Old("ghosts", "c.boo_01"), "c");
  WriteBytes(at.Old("ghosts", "notes.txt"), "n");
  WriteBytes(at.Old("ghosts_sib", "d.grec"), "d");
  // Of the four files in this folder, a.grec and B.GREC count, as case is ignored; c.boo_01 and
  // notes.txt do not.
  EXPECT_EQ(CountFound(fs, GhostPattern(fs, at.state.oldRoot, kRalSet, ".grec")), 2);
  EXPECT_EQ(CountFound(fs, GhostPattern(fs, at.state.oldRoot, kSibSet, ".grec")), 1);
  at.converter.ReportOldGhosts();
  EXPECT_EQ(at.state.oldRalCount, 2);
  EXPECT_EQ(at.state.oldSibCount, 1);
  // The first set's count is shown before the second set is counted.
  EXPECT_EQ(at.ui.Kinds(),
            (std::vector<UiCall::Kind>{UiCall::Kind::kPublish, UiCall::Kind::kPublish}));
}

TEST_F(CensusTest, CountsZeroWithoutASibFolderOrWithBooFilesOnly) {
  WriteBytes(at.Old("ghosts", "a.boo_01"), "a");
  at.converter.ReportOldGhosts();
  EXPECT_EQ(at.state.oldRalCount, 0);
  EXPECT_EQ(at.state.oldSibCount, 0);
  // Counting a missing folder gives zero and must not create it.
  EXPECT_FALSE(stdfs::exists(at.Old("ghosts_sib", "")));
}

TEST_F(CensusTest, CountsAnotherPairAfresh) {
  WriteBytes(at.Old("ghosts", "a.grec"), "a");
  at.converter.ReportOldGhosts();
  EXPECT_EQ(at.state.oldRalCount, 1);
  EXPECT_EQ(at.state.oldSibCount, 0);

  // A Set Paths command takes another pair.
  at.state.oldRoot = at.dir / "other";
  // Written after the root changed, so this path lies under the new root.
  WriteBytes(at.Old("ghosts_sib", "b.grec"), "b");
  at.converter.ReportOldGhosts();
  // Zero, not the 1 left from the first pair: each report replaces both counts.
  EXPECT_EQ(at.state.oldRalCount, 0);
  EXPECT_EQ(at.state.oldSibCount, 1);
}

}  // namespace
}  // namespace korvane::test
