/*
 * Converts single .grec files on the native file system and checks the move's outcome, the
 * content's outcome and the bytes on disk separately. A test puts a source at the fixture's old
 * path, or leaves it absent, calls EditGrec towards the fixture's new path, then looks at both
 * ends.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/NativeFileSystem.h"
#include "tests/engine/Installation.h"

namespace korvane::test {
namespace {

using Content = RewrittenMove::Content;
namespace stdfs = std::filesystem;

class EditGrecTest : public testing::Test {
 protected:
  EditGrecTest() {
    stdfs::create_directories(PathOf(at.Old("ghosts", "")));
    stdfs::create_directories(PathOf(at.New("")));
  }

  RewrittenMove Edit(const std::string& bytes, const std::string& tag = "ral") {
    WriteBytes(from, bytes);
    return at.converter.EditGrec(from, to, tag);
  }

  // Declaration order matters: fs refers to what nativeFs owns, at is built on fs, and both paths
  // come from at.
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  Installation at{fs};
  std::string from = at.Old("ghosts", "ghost.grec");
  std::string to = at.New("ghost_tv_ral.grec");
};

TEST_F(EditGrecTest, MovesTheWorkedExampleRewritten) {
  const RewrittenMove moved = Edit("bigmap01 2 17\r\n");
  EXPECT_EQ(moved.move, kSuccess);
  EXPECT_EQ(moved.content, Content::kRewritten);
  // The tag goes before the last two characters of the first word: bigmap + tv_ral_ + 01.
  EXPECT_EQ(ReadBytes(to), "bigmaptv_ral_01 2 17\r\n");
  EXPECT_FALSE(stdfs::exists(from));
  EXPECT_EQ(ListNames(at.New("")), std::vector<std::string>{"ghost_tv_ral.grec"});
}

TEST_F(EditGrecTest, KeepsEveryByteOfALongFile) {
  std::string rest = " ";
  // LF is left out because a bare one would come back as CR LF, and the expected text could no
  // longer be a plain concatenation.
  for (int i = 0; rest.size() < 600000; ++i)
    if (char c = static_cast<char>(i % 256); c != '\n') rest.push_back(c);  // NUL, Ctrl-Z, CR
  rest += "\r\nend\r\n";
  EXPECT_EQ(Edit("bigmap01" + rest, "sib").content, Content::kRewritten);
  EXPECT_EQ(ReadBytes(to), "bigmaptv_sib_01" + rest);
}

TEST_F(EditGrecTest, RewritesAReadOnlyGhostAndLeavesItWritable) {
  WriteBytes(from, "bigmap01 2\r\n");
  constexpr auto kWrite =
      stdfs::perms::owner_write | stdfs::perms::group_write | stdfs::perms::others_write;
  stdfs::permissions(PathOf(from), kWrite, stdfs::perm_options::remove);
  // Edit would write the source again, after its write permission is gone, so EditGrec is called
  // directly.
  EXPECT_EQ(at.converter.EditGrec(from, to, "ral").content, Content::kRewritten);
  EXPECT_EQ(ReadBytes(to), "bigmaptv_ral_01 2\r\n");
  EXPECT_NE(stdfs::status(PathOf(to)).permissions() & stdfs::perms::owner_write,
            stdfs::perms::none);
  EXPECT_FALSE(stdfs::exists(PathOf(from)));
}

TEST_F(EditGrecTest, MovesATextWithoutAFirstWordAsItIs) {
  // The first text has no space to end a word, the second has a one-character word, the third is
  // empty. Their bare LFs stay too.
  for (const std::string bytes : {"bigmap01\n2\n", "x 2\n", ""}) {
    const RewrittenMove moved = Edit(bytes);
    EXPECT_EQ(moved.move, kSuccess) << bytes;
    EXPECT_EQ(moved.content, Content::kKept) << bytes;
    EXPECT_EQ(ReadBytes(to), bytes);
    // A file left here would make the next turn end in kFileExists.
    stdfs::remove(to);
  }
}

TEST_F(EditGrecTest, MovesALinkAsALinkWithoutFollowingIt) {
  const std::string target = at.dir / "elsewhere.txt";
  WriteBytes(target, "bigmap01 2\n");
  std::error_code noLinks;
  stdfs::create_symlink(PathOf(target), PathOf(from), noLinks);
  if (noLinks) GTEST_SKIP() << "no symbolic links here";
  const RewrittenMove moved = at.converter.EditGrec(from, to, "ral");
  EXPECT_EQ(moved.move, kSuccess);
  EXPECT_EQ(moved.content, Content::kNotRewritten);
  EXPECT_EQ(moved.reason, kIsLink);
  EXPECT_EQ(ReadBytes(target), "bigmap01 2\n");
  EXPECT_TRUE(stdfs::is_symlink(PathOf(to)));
}

TEST_F(EditGrecTest, ReportsAMissingGhost) {
  const RewrittenMove moved = at.converter.EditGrec(from, to, "ral");
  EXPECT_EQ(moved.move, kNotFound);
  EXPECT_TRUE(at.events.events.empty());
  EXPECT_TRUE(at.ui.calls.empty());
}

// A single ghost's conversion keeps no journal: any file under its new name, even exactly its
// conversion, is someone else's, and both stay.
TEST_F(EditGrecTest, RefusesAnyExistingFileEvenItsOwnConversion) {
  // The first text is exactly what converting the source would give, the second is the source with
  // CR LF.
  for (const std::string existing : {"bigmaptv_ral_01 2 17\r\n", "bigmap01 2 17\r\n"}) {
    WriteBytes(to, existing);
    EXPECT_EQ(Edit("bigmap01 2 17\n").move, kFileExists) << existing;
    EXPECT_EQ(ReadBytes(from), "bigmap01 2 17\n");
    EXPECT_EQ(ReadBytes(to), existing);
  }
}

}  // namespace
}  // namespace korvane::test
