#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/support/RecordedMove.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::ListNames;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

TEST(PosixMove, MovesASymbolicLinkAsALink) {
  TempDir dir;
  WriteBytes(dir / "outside", "not a ghost");
  fs::create_symlink(dir / "outside", dir / "a.grec");
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;

  EXPECT_EQ(files.Move(dir / "a.grec", dir / "b.grec"), kSuccess);
  EXPECT_TRUE(fs::is_symlink(dir / "b.grec"));
  EXPECT_EQ(fs::read_symlink(dir / "b.grec"), dir / "outside");
  EXPECT_EQ(ReadBytes(dir / "outside"), "not a ghost");
}

// Both names left by a move cut short: one file under two names, or two links alike. A move that
// its records hold completes; a move of its own keeps none, and keeps both.
TEST(PosixMove, CompletesAMoveCutShortOnlyWhereItIsRecorded) {
  TempDir dir;
  WriteBytes(dir / "c.grec", "linked");
  fs::create_hard_link(dir / "c.grec", dir / "d.grec");
  fs::create_symlink("anywhere", dir / "e.grec");
  fs::create_symlink("anywhere", dir / "f.grec");
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;

  EXPECT_EQ(files.Move(dir / "c.grec", dir / "d.grec"), kFileExists);
  EXPECT_EQ(files.Move(dir / "e.grec", dir / "f.grec"), kFileExists);
  EXPECT_EQ(ListNames(dir.Path()).size(), 4u);
  EXPECT_EQ(test::MoveRecorded(files, dir / "c.grec", dir / "d.grec").move, kSuccess);
  EXPECT_EQ(test::MoveRecorded(files, dir / "e.grec", dir / "f.grec").move, kSuccess);
  EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"d.grec", "f.grec"}));
  EXPECT_EQ(ReadBytes(dir / "d.grec"), "linked");
}

}  // namespace
}  // namespace korvane
