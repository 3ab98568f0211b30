#include <gtest/gtest.h>

#include <filesystem>

#include "platform/NativeFileSystem.h"
#include "tests/engine/Installation.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;

class CensusTest : public testing::Test {
 protected:
  // The four lines of one census, and the console at its first Publish.
  std::string Block(int ral, int sib) const {
    return Head(ral) + "Number of Old SIB Ghosts : " + std::to_string(sib) + " at " +
           at.state.oldRoot + "\r\n\r\nOK ... Waiting for user ...\r\n\r\n";
  }
  std::string Head(int ral) const {
    return "Init ...\r\nNumber of Old Ral Ghosts : " + std::to_string(ral) + " at " +
           at.state.oldRoot + "\r\n";
  }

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
  at.converter.ReportOldGhosts();
  EXPECT_EQ(at.state.Console(), "Init ...\r\nNumber of Old Ral Ghosts : 2 at " + at.state.oldRoot +
                                    "\r\nNumber of Old SIB Ghosts : 1 at " + at.state.oldRoot +
                                    "\r\n\r\nOK ... Waiting for user ...\r\n\r\n");
  EXPECT_EQ(at.ui.calls, (std::vector<UiCall>{Publish(Head(2)), Publish(Block(2, 1))}));
  EXPECT_EQ(at.state.oldRalCount, 2);
  EXPECT_EQ(at.state.oldSibCount, 1);
}

TEST_F(CensusTest, CountsZeroWithoutASibFolderOrWithBooFilesOnly) {
  WriteBytes(at.Old("ghosts", "a.boo_01"), "a");
  at.converter.ReportOldGhosts();
  EXPECT_EQ(at.state.Console(), Block(0, 0));
  EXPECT_FALSE(stdfs::exists(at.Old("ghosts_sib", "")));
}

TEST_F(CensusTest, AppendsASecondBlockBelowTheFirst) {
  WriteBytes(at.Old("ghosts", "a.grec"), "a");
  at.converter.ReportOldGhosts();
  const std::string first = Block(1, 0);

  // A Set Paths command takes another pair.
  at.state.oldRoot = at.dir / "other";
  WriteBytes(at.Old("ghosts_sib", "b.grec"), "b");
  at.ui.calls.clear();
  at.converter.ReportOldGhosts();
  EXPECT_EQ(at.state.Console(), first + Block(0, 1));
  EXPECT_EQ(at.ui.calls,
            (std::vector<UiCall>{Publish(first + Head(0)), Publish(first + Block(0, 1))}));
}

}  // namespace
}  // namespace korvane::test
