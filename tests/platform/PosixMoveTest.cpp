#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::ListNames;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

TEST(Move, MovesAFileWithinAVolume) {
  TempDir dir;
  WriteBytes(dir / "old/a.grec", "ghost");
  fs::create_directories(dir / "new");
  PosixFileSystem files;

  EXPECT_EQ(files.Move(dir / "old/a.grec", dir / "new/b.grec"), kSuccess);
  EXPECT_EQ(ListNames(dir / "old"), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(dir / "new/b.grec"), "ghost");
}

TEST(Move, NeverReplacesAnExistingFile) {
  TempDir dir;
  WriteBytes(dir / "a.grec", "source");
  WriteBytes(dir / "b.grec", "target");
  PosixFileSystem files;

  EXPECT_EQ(files.Move(dir / "a.grec", dir / "b.grec"), EEXIST);
  EXPECT_EQ(ReadBytes(dir / "a.grec"), "source");
  EXPECT_EQ(ReadBytes(dir / "b.grec"), "target");
}

TEST(Move, NeverReplacesAnEmptyFolder) {
  TempDir dir;
  fs::create_directories(dir / "a.grec");
  fs::create_directories(dir / "b.grec");
  WriteBytes(dir / "a.grec/inside", "x");
  PosixFileSystem files;

  EXPECT_EQ(files.Move(dir / "a.grec", dir / "b.grec"), EEXIST);
  EXPECT_EQ(ListNames(dir / "a.grec"), std::vector<std::string>{"inside"});
}

TEST(Move, MovesASymbolicLinkAsALink) {
  TempDir dir;
  WriteBytes(dir / "outside", "not a ghost");
  fs::create_symlink(dir / "outside", dir / "a.grec");
  PosixFileSystem files;

  EXPECT_EQ(files.Move(dir / "a.grec", dir / "b.grec"), kSuccess);
  EXPECT_TRUE(fs::is_symlink(dir / "b.grec"));
  EXPECT_EQ(fs::read_symlink(dir / "b.grec"), dir / "outside");
  EXPECT_EQ(ReadBytes(dir / "outside"), "not a ghost");
}

// Both names left by a move cut short: the same bytes twice, or one file under two names.
TEST(Move, CompletesAMoveCutShortBeforeTheSourceWent) {
  TempDir dir;
  WriteBytes(dir / "a.grec", "ghost");
  WriteBytes(dir / "b.grec", "ghost");
  WriteBytes(dir / "c.grec", "linked");
  fs::create_hard_link(dir / "c.grec", dir / "d.grec");
  fs::create_symlink("anywhere", dir / "e.grec");
  fs::create_symlink("anywhere", dir / "f.grec");
  PosixFileSystem files;

  EXPECT_EQ(files.Move(dir / "a.grec", dir / "b.grec"), kSuccess);
  EXPECT_EQ(files.Move(dir / "c.grec", dir / "d.grec"), kSuccess);
  EXPECT_EQ(files.Move(dir / "e.grec", dir / "f.grec"), kSuccess);
  EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"b.grec", "d.grec", "f.grec"}));
  EXPECT_EQ(ReadBytes(dir / "d.grec"), "linked");
}

TEST(Move, ReportsAMissingSource) {
  TempDir dir;
  PosixFileSystem files;
  EXPECT_EQ(files.Move(dir / "none.grec", dir / "b.grec"), ENOENT);
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace korvane
