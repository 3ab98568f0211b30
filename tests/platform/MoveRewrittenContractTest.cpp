/*
 * Checks MoveRewritten, which moves a file while a rewriter, here UpperCase, changes its content.
 * The result carries separate answers: whether the move worked, what became of the content, and a
 * reason where it could not be rewritten. Content that is kept or cannot be read does not stop the
 * move. Each call gets a fresh UpperCase, so nothing here shows that one can be used twice.
 * MoveRecorded stands in where a move cut short has to be completed.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/platform/UpperCase.h"
#include "tests/support/RecordedMove.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Content = RewrittenMove::Content;
using test::ListNames;
using test::PathOf;
using test::ReadBytes;
using test::TempDir;
using test::UpperCase;
using test::WriteBytes;

// Looks at the owner's write bit alone. Ask only about a path that exists: for a missing one the
// standard library gives perms::unknown, which has this bit set too.
bool Writable(const std::string& path) {
  return (fs::status(PathOf(path)).permissions() & fs::perms::owner_write) != fs::perms::none;
}

TEST(MoveRewritten, MovesTheRewrittenContentWithTheReadOnlyStateCleared) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    TempDir dir;
    WriteBytes(dir / "old/a.grec", "a ghost");
    // All three write bits go, and the others stay, so the ghost can still be read but no one is
    // granted writing to it.
    if (readOnly)
      fs::permissions(PathOf(dir / "old/a.grec"),
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
    fs::create_directories(PathOf(dir / "new"));
    const std::unique_ptr<FileSystem> files = NativeFileSystem();
    UpperCase rewrite;

    const RewrittenMove moved =
        files->MoveRewritten(dir / "old/a.grec", dir / "new/b.grec", rewrite);
    EXPECT_EQ(moved.move, kSuccess);
    EXPECT_EQ(moved.content, Content::kRewritten);
    EXPECT_EQ(ReadBytes(dir / "new/b.grec"), "A GHOST");
    // The moved file must be writable in both rounds: the read-only state of the source is not
    // carried over.
    EXPECT_TRUE(Writable(dir / "new/b.grec"));
    EXPECT_EQ(ListNames(dir / "old"), std::vector<std::string>{});
    // Nothing but the new file may be left, so a working copy in this folder would fail the test.
    EXPECT_EQ(ListNames(dir / "new"), std::vector<std::string>{"b.grec"});
  }
}

TEST(MoveRewritten, WorksOnTheLongestNameAndBeyondTheOldPathLimit) {
  TempDir dir;
  // Near the longest a name can be, in two-byte characters.
  std::string name = "x";
  while (name.size() + 2 + 5 <= 255) name += "é";
  // The loop stops at 249 bytes, "x" and 124 two-byte characters, so the full name takes 254 of
  // the 255 bytes that Linux allows. A working copy named by adding more than one byte to this
  // name could not be made.
  name += ".grec";
  std::string deep = dir.Path();
  while (deep.size() < 300) deep += std::string(1, kSeparator) + std::string(40, 'd');
  WriteBytes(deep + kSeparator + "a.grec", "old");
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  UpperCase rewrite;

  const std::string to = deep + kSeparator + name;
  EXPECT_EQ(files->MoveRewritten(deep + kSeparator + "a.grec", to, rewrite).move, kSuccess);
  EXPECT_EQ(ReadBytes(to), "OLD");
  // Listed through the port: the C++ library's listing stops at the old limit on Windows.
  std::vector<FoundFile> found;
  ASSERT_EQ(files->Find(deep + kSeparator + "*", found), kSuccess);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, to);
}

TEST(MoveRewritten, MovesAsItIsWhatItKeepsOrCannotRead) {
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "folder" : "kept");
    TempDir dir;
    // In the folder round, writing a file below this path is what makes it a folder.
    const std::string from = dir / "a.grec";
    if (folder)
      WriteBytes(from + kSeparator + "inside", "x");
    else
      WriteBytes(from, "keep me");
    const std::unique_ptr<FileSystem> files = NativeFileSystem();
    UpperCase rewrite;

    const RewrittenMove moved = files->MoveRewritten(from, dir / "b.grec", rewrite);
    EXPECT_EQ(moved.move, kSuccess);
    EXPECT_EQ(moved.content, folder ? Content::kNotRewritten : Content::kKept);
    // A reason is given only for the folder, which cannot be read as a file. Keeping the content
    // is the rewriter's own choice and no error, so there the reason stays kSuccess.
    EXPECT_EQ(moved.reason != kSuccess, folder);
    EXPECT_FALSE(fs::exists(PathOf(from)));
    EXPECT_EQ(folder ? ReadBytes(dir / "b.grec/inside") : ReadBytes(dir / "b.grec"),
              folder ? "x" : "keep me");
  }
}

// The rewritten copy got its name but the old one was not yet deleted: a move that its records
// hold completes. Any other file under the new name stays, and so does the ghost; so does exactly
// the rewritten copy where no record holds the move.
TEST(MoveRewritten, CompletesAMoveCutShortAndRefusesAnyOtherFile) {
  // Two pairs: b.grec is exactly what rewriting a.grec gives, while d.grec equals c.grec as it was
  // before rewriting.
  TempDir dir;
  WriteBytes(dir / "a.grec", "ghost");
  WriteBytes(dir / "b.grec", "GHOST");
  WriteBytes(dir / "c.grec", "ghost");
  WriteBytes(dir / "d.grec", "ghost");
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  UpperCase rewrite;

  // No record holds this move, so even the right bytes under the new name count as another file.
  EXPECT_EQ(files->MoveRewritten(dir / "a.grec", dir / "b.grec", rewrite).move, kFileExists);
  UpperCase recorded;
  EXPECT_EQ(test::MoveRecorded(*files, dir / "a.grec", dir / "b.grec", &recorded).move, kSuccess);
  UpperCase another;
  // The target is compared with the rewritten bytes: d.grec holds "ghost" where "GHOST" is needed,
  // so the move is refused though source and target are equal.
  EXPECT_EQ(test::MoveRecorded(*files, dir / "c.grec", dir / "d.grec", &another).move, kFileExists);
  EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"b.grec", "c.grec", "d.grec"}));
  EXPECT_EQ(ReadBytes(dir / "b.grec"), "GHOST");
  EXPECT_EQ(ReadBytes(dir / "c.grec"), "ghost");
  EXPECT_EQ(ReadBytes(dir / "d.grec"), "ghost");
}

TEST(MoveRewritten, StreamsAGhostLargerThanAnyBuffer) {
  TempDir dir;
  std::string ghost;
  // Three times 2^20 bytes of a pattern that repeats every 26. No power of two is a multiple of
  // 26, so a block of such a size lost or written twice would shift the letters and show in the
  // comparison.
  for (int i = 0; ghost.size() < (3 << 20); ++i) ghost.push_back(static_cast<char>('a' + i % 26));
  WriteBytes(dir / "a.grec", ghost);
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  UpperCase rewrite;

  ASSERT_EQ(files->MoveRewritten(dir / "a.grec", dir / "b.grec", rewrite).move, kSuccess);
  std::string upper = ghost;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(ReadBytes(dir / "b.grec"), upper);
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"b.grec"});
}

}  // namespace
}  // namespace korvane
