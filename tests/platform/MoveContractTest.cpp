/*
 * Checks FileSystem::Move between names on one volume: the old name goes, the new one holds the
 * same bytes, and a new name already taken gives kFileExists with both entries left as they were.
 * The tests look at names and contents afterwards as well as at the code returned. One test also
 * goes through MoveRecorded, which may finish a move whose two names both still exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/support/RecordedMove.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::ListNames;
using test::PathOf;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

TEST(Move, MovesAFileWithinAVolume) {
  TempDir dir;
  WriteBytes(dir / "old/a.grec", "ghost");
  fs::create_directories(PathOf(dir / "new"));
  const std::unique_ptr<FileSystem> files = NativeFileSystem();

  EXPECT_EQ(files->Move(dir / "old/a.grec", dir / "new/b.grec"), kSuccess);
  // Only the file leaves: the old folder itself must still be there to be listed, and be empty.
  EXPECT_EQ(ListNames(dir / "old"), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(dir / "new/b.grec"), "ghost");
}

TEST(Move, MovesANameOutsideTheAnsiCodePage) {
  TempDir dir;
  WriteBytes(dir / "日本é.boo_01", "ghost");
  const std::unique_ptr<FileSystem> files = NativeFileSystem();

  EXPECT_EQ(files->Move(dir / "日本é.boo_01", dir / "日tv_ral_本é.boo_01"), kSuccess);
  // Comparing the whole listing shows that the name kept every byte, with ASCII letters between
  // the others, and that the old one is gone.
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"日tv_ral_本é.boo_01"});
}

// A plain POSIX rename would replace the target without a word, so the refusal needs more than
// that call. The contents differ so that an overwritten b.grec would show up as "source".
TEST(Move, NeverReplacesAnExistingFile) {
  TempDir dir;
  WriteBytes(dir / "a.grec", "source");
  WriteBytes(dir / "b.grec", "target");
  const std::unique_ptr<FileSystem> files = NativeFileSystem();

  EXPECT_EQ(files->Move(dir / "a.grec", dir / "b.grec"), kFileExists);
  EXPECT_EQ(ReadBytes(dir / "a.grec"), "source");
  EXPECT_EQ(ReadBytes(dir / "b.grec"), "target");
}

// POSIX rename also lets a folder take the place of an empty one, so folders need the same
// protection as files. The entry inside a.grec tells the two folders apart afterwards.
TEST(Move, NeverReplacesAnEmptyFolder) {
  TempDir dir;
  fs::create_directories(PathOf(dir / "a.grec"));
  fs::create_directories(PathOf(dir / "b.grec"));
  WriteBytes(dir / "a.grec/inside", "x");
  const std::unique_ptr<FileSystem> files = NativeFileSystem();

  EXPECT_EQ(files->Move(dir / "a.grec", dir / "b.grec"), kFileExists);
  EXPECT_EQ(ListNames(dir / "a.grec"), std::vector<std::string>{"inside"});
  EXPECT_EQ(ListNames(dir / "b.grec"), std::vector<std::string>{});
}

// Both names left by a move cut short: the same bytes twice. Only a move that its records hold
// is completed; a move of its own keeps none, and keeps both.
TEST(Move, CompletesAMoveCutShortOnlyWhereItIsRecorded) {
  TempDir dir;
  WriteBytes(dir / "a.grec", "ghost");
  WriteBytes(dir / "b.grec", "ghost");
  const std::unique_ptr<FileSystem> files = NativeFileSystem();

  // Equal bytes alone do not prove that a move was begun, since they may be two files the user
  // wants. This refusal must leave both names, as the recorded move below starts from them.
  EXPECT_EQ(files->Move(dir / "a.grec", dir / "b.grec"), kFileExists);
  EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"a.grec", "b.grec"}));
  EXPECT_EQ(test::MoveRecorded(*files, dir / "a.grec", dir / "b.grec").move, kSuccess);
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"b.grec"});
  EXPECT_EQ(ReadBytes(dir / "b.grec"), "ghost");
}

TEST(Move, ReportsAMissingSource) {
  TempDir dir;
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  EXPECT_EQ(files->Move(dir / "none.grec", dir / "b.grec"), kNotFound);
  // A failed move must not leave an entry under the new name either.
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{});
}

TEST(Move, WorksBeyondTheOldPathLimit) {
  TempDir dir;
  // Source and target both lie in this folder, so both paths are over 300 characters.
  std::string deep = dir.Path();
  while (deep.size() < 300) deep += std::string(1, kSeparator) + std::string(40, 'd');
  WriteBytes(deep + kSeparator + "a.boo_01", "ghost");
  const std::unique_ptr<FileSystem> files = NativeFileSystem();

  EXPECT_EQ(files->Move(deep + kSeparator + "a.boo_01", deep + kSeparator + "b.boo_01"), kSuccess);
  // Listed through the port: the C++ library's listing stops at the old limit on Windows.
  std::vector<FoundFile> found;
  // The pattern "*" takes in every name, so a single result means that a.boo_01 is gone and
  // nothing else was left behind.
  ASSERT_EQ(files->Find(deep + kSeparator + "*", found), kSuccess);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, deep + kSeparator + "b.boo_01");
}

}  // namespace
}  // namespace korvane
