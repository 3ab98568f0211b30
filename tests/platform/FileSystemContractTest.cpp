/*
 * Checks the FileSystem from NativeFileSystem() against a real disk: making one folder, asking
 * whether names fold case, locking a folder, clearing leftover temporaries and resolving a path.
 * Each test has its own TempDir and its own file system object, so no test leans on another.
 * Return codes are backed by a second look at the disk through std::filesystem, ListNames or
 * another call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::ListNames;
using test::PathOf;
using test::TempDir;
using test::Utf8;
using test::WriteBytes;

TEST(MakeFolder, CreatesOneLevel) {
  TempDir dir;
  const std::unique_ptr<FileSystem> files = NativeFileSystem();

  EXPECT_EQ(files->MakeFolder(dir / "ghosts"), kSuccess);
  EXPECT_TRUE(fs::is_directory(PathOf(dir / "ghosts")));
  EXPECT_EQ(files->MakeFolder(dir / "ghosts"), kFileExists);
  // Only the last component is ever made: with "a" missing, "a/b" fails, and "a" must not appear
  // as a side effect.
  EXPECT_NE(files->MakeFolder(dir / "a/b"), kSuccess);
  EXPECT_FALSE(fs::exists(PathOf(dir / "a")));
}

// The system's temporary folder tells case apart on Linux (tmpfs or ext4) and never on Windows.
// A folder not made yet takes the rule of the one it would be made in.
TEST(NamesIgnoreCase, IsWhatTheFolderDoesAndHoldsForFoldersNotMadeYet) {
  TempDir dir;
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  WriteBytes(dir / "Dup.grec", "ghost");
  // The volume's real behaviour is the yardstick: a file written as Dup.grec and found as dup.grec
  // means that names fold.
  const bool folds = files->EntryExists(dir / "dup.grec") == kSuccess;
#ifdef _WIN32
  EXPECT_TRUE(folds);
#else
  EXPECT_FALSE(folds);
#endif

  for (const std::string& folder : {dir.Path(), dir / "system", dir / "system/ghosts"}) {
    // Starts as the opposite of the right answer, so a call that gives kSuccess without setting it
    // is caught.
    bool ignore = !folds;
    EXPECT_EQ(files->NamesIgnoreCase(folder, ignore), kSuccess) << folder;
    EXPECT_EQ(ignore, folds) << folder;
  }
}

TEST(LockFolder, IsHeldByOneHolderAtATimeAndLeavesNothingBehind) {
  TempDir dir;
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  std::unique_ptr<FolderLock> first, second;

  ASSERT_EQ(files->LockFolder(dir.Path(), first), kSuccess);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(files->LockFolder(dir.Path(), second), kLockHeld);
  EXPECT_EQ(second, nullptr);
  // Destroying the FolderLock is what frees the folder; the next LockFolder succeeds only because
  // of this.
  first.reset();
  EXPECT_EQ(files->LockFolder(dir.Path(), second), kSuccess);
  second.reset();
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{});
  // The reset above left first null, so the check that follows shows that a failed call hands out
  // no lock.
  EXPECT_NE(files->LockFolder(dir / "none", first), kSuccess);
  EXPECT_EQ(first, nullptr);
}

// A name goes when it is ".korvane-", twelve letters or digits, then ".tmp" and nothing more. The
// names that stay each break one part: too short, an underscore among the twelve, no leading dot,
// or a further extension.
TEST(RemoveTemporaries, RemovesOnlyTheFilesAMoveNamesSo) {
  TempDir dir;
  for (const char* name :
       {".korvane-abcDEF012345.tmp", ".korvane-ZZZZZZZZZZZZ.tmp", "a.grec", ".korvane-short.tmp",
        ".korvane-abcDEF012345.tmp.grec", "korvane-abcDEF012345.tmp", ".korvane-abc_EF012345.tmp"})
    WriteBytes(dir / name, "x");
  // This name fits the pattern in full, so it stays only because it is a folder.
  fs::create_directories(PathOf(dir / ".korvane-folder000000.tmp"));
  const std::unique_ptr<FileSystem> files = NativeFileSystem();

  files->RemoveTemporaries(dir.Path());
  EXPECT_EQ(ListNames(dir.Path()),
            (std::vector<std::string>{".korvane-abcDEF012345.tmp.grec", ".korvane-abc_EF012345.tmp",
                                      ".korvane-folder000000.tmp", ".korvane-short.tmp", "a.grec",
                                      "korvane-abcDEF012345.tmp"}));
}

TEST(RealPath, DropsDotsAndGivesTheAbsolutePath) {
  TempDir dir;
  fs::create_directories(PathOf(dir / "a/b"));
  fs::create_directories(PathOf(dir / "c"));
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  std::string real;

  ASSERT_EQ(files->RealPath(dir / "c/../a/./b", real), kSuccess);
  EXPECT_EQ(real, Utf8(fs::canonical(PathOf(dir / "a/b"))));
  EXPECT_NE(files->RealPath(dir / "none", real), kSuccess);
}

}  // namespace
}  // namespace korvane
