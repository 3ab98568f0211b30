#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::ListNames;
using test::TempDir;
using test::WriteBytes;

TEST(MakeFolder, CreatesOneLevel) {
  TempDir dir;
  PosixFileSystem files;

  EXPECT_EQ(files.MakeFolder(dir / "ghosts"), kSuccess);
  EXPECT_TRUE(fs::is_directory(dir / "ghosts"));
  EXPECT_EQ(files.MakeFolder(dir / "ghosts"), EEXIST);
  EXPECT_EQ(files.MakeFolder(dir / "a/b"), ENOENT);
}

TEST(LockFolder, IsHeldByOneHolderAtATimeAndLeavesNothingBehind) {
  TempDir dir;
  PosixFileSystem files;
  std::unique_ptr<FolderLock> first, second;

  ASSERT_EQ(files.LockFolder(dir.Path(), first), kSuccess);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(files.LockFolder(dir.Path(), second), kLockHeld);
  EXPECT_EQ(second, nullptr);
  first.reset();
  EXPECT_EQ(files.LockFolder(dir.Path(), second), kSuccess);
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{});
  EXPECT_EQ(files.LockFolder(dir / "none", first), ENOENT);
}

TEST(RemoveTemporaries, RemovesOnlyTheFilesAMoveNamesSo) {
  TempDir dir;
  for (const char* name :
       {".korvane-abcDEF012345.tmp", ".korvane-ZZZZZZZZZZZZ.tmp", "a.grec", ".korvane-short.tmp",
        ".korvane-abcDEF012345.tmp.grec", "korvane-abcDEF012345.tmp", ".korvane-abc_EF012345.tmp"})
    WriteBytes(dir / name, "x");
  fs::create_directories(dir / ".korvane-folder000000.tmp");
  PosixFileSystem files;

  files.RemoveTemporaries(dir.Path());
  EXPECT_EQ(ListNames(dir.Path()),
            (std::vector<std::string>{".korvane-abcDEF012345.tmp.grec", ".korvane-abc_EF012345.tmp",
                                      ".korvane-folder000000.tmp", ".korvane-short.tmp", "a.grec",
                                      "korvane-abcDEF012345.tmp"}));
}

TEST(RealPath, FollowsLinksAndDropsDots) {
  TempDir dir;
  fs::create_directories(dir / "a/b");
  fs::create_directory_symlink(dir / "a/b", dir / "link");
  PosixFileSystem files;
  std::string real;

  ASSERT_EQ(files.RealPath(dir / "link/../b/.", real), kSuccess);
  EXPECT_EQ(real, fs::canonical(dir / "a/b").string());
  EXPECT_EQ(files.RealPath(dir / "none", real), ENOENT);
}

TEST(ErrorText, IsTheSystemTextEndingTheLine) {
  PosixFileSystem files;
  EXPECT_EQ(files.ErrorText(EEXIST), std::string(strerror(EEXIST)) + "\r\n");
  std::string unknown = files.ErrorText(99999);
  EXPECT_GT(unknown.size(), 2u);
  EXPECT_EQ(unknown.substr(unknown.size() - 2), "\r\n");
}

}  // namespace
}  // namespace korvane
