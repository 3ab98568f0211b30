/*
 * Converts single ghosts by calling ConvertGrec and ConvertBoo directly, with no whole run around
 * them, and checks what the call left on disk and what it told. A test writes a ghost into an old
 * folder, gets its search result through Found, and hands that with a tag to the converter. It
 * then compares the recorded event, the files and, in some tests, the calls to the user interface.
 * Converter, events and interface calls hang on one Installation, and Told counts the ghost events
 * recorded in it, so a test converts just one ghost.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/engine/Installation.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;

class ConvertGhostTest : public testing::Test {
 protected:
  // No run prepares the destination here, so the fixture makes it before a ghost is moved there or
  // the folder is listed. Members are built before this body runs, so at can already give the
  // path.
  ConvertGhostTest() { stdfs::create_directories(PathOf(at.New(""))); }

  // The search result standing on one old ghost, as a pass meets it.
  FoundFile Found(const std::string& folder, const std::string& name) {
    // The name serves as the search pattern and must match one entry, so the ghost has to be
    // written first. The fatal ASSERT macros cannot be used in a function that returns a value;
    // after a failed EXPECT, the empty FoundFile avoids calling front() on an empty vector.
    std::vector<FoundFile> found;
    EXPECT_EQ(fs.Find(at.Old(folder, name), found), kSuccess) << name;
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? FoundFile{} : found.front();
  }

  // The one ghost event the conversion told.
  RunEvent Told() {
    const std::vector<RunEvent> told = at.events.Ghosts();
    EXPECT_EQ(told.size(), 1u) << testing::PrintToString(told);
    return told.empty() ? RunEvent{} : told.front();
  }

  // Order matters: fs refers to what nativeFs owns, and at is built on fs. Members are destroyed
  // in reverse, so the file system outlives the installation using it.
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  Installation at{fs};
};

struct NameCase {
  const char* folder;
  const char* name;
  const char* tag;
  const char* newName;
  const char* newBytes;  // the ghost's bytes afterwards; every ghost starts as "bigmap01 2\r\n"
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.folder << "/" << c.name; }

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ConvertNameTest : public ConvertGhostTest, public testing::WithParamInterface<NameCase> {};

TEST_P(ConvertNameTest, MovesTheGhostUnderItsTaggedName) {
  const NameCase& c = GetParam();
  WriteBytes(at.Old(c.folder, c.name), "bigmap01 2\r\n");
  const bool grec = std::string_view(c.name).ends_with(".grec");
  const FoundFile found = Found(c.folder, c.name);
  EXPECT_TRUE(grec ? at.converter.ConvertGrec(found, c.tag)
                   : at.converter.ConvertBoo(found, c.tag));
  // The whole folder is compared, so a leftover copy under another name would fail too.
  EXPECT_EQ(ListNames(at.New("")), std::vector<std::string>{c.newName});
  EXPECT_EQ(ReadBytes(at.New(c.newName)), c.newBytes);
  EXPECT_TRUE(ListNames(at.Old(c.folder, "")).empty());
  const RunEvent told = Told();
  EXPECT_EQ(told.kind, RunEvent::Kind::kGhostMoved);
  EXPECT_EQ(told.from, found.path);
  EXPECT_EQ(told.to, at.New(c.newName));
  // Expected for a .boo_01 as well, although its bytes stay the same.
  EXPECT_EQ(told.how.content, RewrittenMove::Content::kRewritten);
}

// The tag goes before the last two characters of a .boo_01's stem, or in front of a shorter one:
// bigmap01 gives bigmaptv_ral_01, x gives tv_ral_x. A .grec gets its tag after the stem, and the
// first word of its text is split in the same way. The last case counts characters, not bytes: its
// final letter takes two bytes in UTF-8, yet the tag lands before the e.
INSTANTIATE_TEST_SUITE_P(
    Ghosts, ConvertNameTest,
    testing::Values(
        NameCase{"ghosts", "bigmap01.grec", "ral", "bigmap01_tv_ral.grec", "bigmaptv_ral_01 2\r\n"},
        NameCase{"ghosts", "a.b.grec", "ral", "a.b_tv_ral.grec", "bigmaptv_ral_01 2\r\n"},
        NameCase{"ghosts_sib", "x.grec", "sib", "x_tv_sib.grec", "bigmaptv_sib_01 2\r\n"},
        NameCase{"ghosts", "bigmap01.boo_01", "ral", "bigmaptv_ral_01.boo_01", "bigmap01 2\r\n"},
        NameCase{"ghosts", "xy.boo_01", "ral", "tv_ral_xy.boo_01", "bigmap01 2\r\n"},
        NameCase{"ghosts", "x.boo_01", "ral", "tv_ral_x.boo_01", "bigmap01 2\r\n"},
        NameCase{"ghosts_sib", "a.b.boo_01", "sib", "atv_sib_.b.boo_01", "bigmap01 2\r\n"},
        NameCase{"ghosts_sib", "d\xC3\xBCne\xC3\xA9.boo_01", "sib",
                 "d\xC3\xBCntv_sib_e\xC3\xA9.boo_01", "bigmap01 2\r\n"}));

// A moved .grec is shown at once: the window's console line is made from the event.
TEST_F(ConvertGhostTest, TellsAGrecMoveAndShowsItAtOnce) {
  WriteBytes(at.Old("ghosts", "bigmap01.grec"), "bigmap01 2 17\r\n");
  EXPECT_TRUE(at.converter.ConvertGrec(Found("ghosts", "bigmap01.grec"), "ral"));
  const RunEvent told = Told();
  EXPECT_EQ(told.kind, RunEvent::Kind::kGhostMoved);
  EXPECT_EQ(told.from, at.Old("ghosts", "bigmap01.grec"));
  EXPECT_EQ(told.to, at.New("bigmap01_tv_ral.grec"));
  EXPECT_EQ(told.how.content, RewrittenMove::Content::kRewritten);
  EXPECT_EQ(at.ui.Kinds(), std::vector<UiCall::Kind>{UiCall::Kind::kPublish});
}

TEST_F(ConvertGhostTest, JoinsARootWithATrailingSeparatorUnchanged) {
  // The separator is added after the fixture made the folder, so only the spelling of the path
  // changes. The event must carry the doubled separator as joined, not a tidied path.
  at.state.newRoot += kSeparator;
  WriteBytes(at.Old("ghosts", "bigmap01.grec"), "bigmap01 2 17\r\n");
  EXPECT_TRUE(at.converter.ConvertGrec(Found("ghosts", "bigmap01.grec"), "ral"));
  const std::string doubled = at.dir / "new//system/ghosts/bigmap01_tv_ral.grec";
  EXPECT_EQ(Told().to, doubled);
  EXPECT_EQ(ReadBytes(doubled), "bigmaptv_ral_01 2 17\r\n");
}

// A .boo_01 moves without a console line: nothing is shown.
TEST_F(ConvertGhostTest, ShowsNothingOfABooMove) {
  WriteBytes(at.Old("ghosts", "xy.boo_01"), "data");
  EXPECT_TRUE(at.converter.ConvertBoo(Found("ghosts", "xy.boo_01"), "ral"));
  EXPECT_EQ(Told().kind, RunEvent::Kind::kGhostMoved);
  EXPECT_EQ(ReadBytes(at.New("tv_ral_xy.boo_01")), "data");
  EXPECT_TRUE(at.ui.calls.empty());
}

struct ClashCase {
  const char* name;
  const char* existing;
};

void PrintTo(const ClashCase& c, std::ostream* out) { *out << c.name; }

class ConvertClashTest : public ConvertGhostTest, public testing::WithParamInterface<ClashCase> {};

TEST_P(ConvertClashTest, ReportsAnExistingDestinationAndKeepsBothFiles) {
  const std::string old = at.Old("ghosts", GetParam().name);
  // A first word that could be tagged, so a text rewritten before the clash was noticed would show
  // in the bytes compared below.
  WriteBytes(old, "bigmap01 old\r\n");
  WriteBytes(at.New(GetParam().existing), "converted before");
  const FoundFile found = Found("ghosts", GetParam().name);
  const bool grec = old.ends_with(".grec");
  EXPECT_FALSE(grec ? at.converter.ConvertGrec(found, "ral")
                    : at.converter.ConvertBoo(found, "ral"));
  const RunEvent told = Told();
  EXPECT_EQ(told.kind, RunEvent::Kind::kGhostFailed);
  EXPECT_EQ(told.from, old);
  EXPECT_EQ(told.code, kFileExists);
  EXPECT_EQ(told.unmovable, Unmovable::kNo);
  // Shown at once.
  EXPECT_EQ(at.ui.Kinds(), std::vector<UiCall::Kind>{UiCall::Kind::kPublish});
  EXPECT_EQ(ReadBytes(old), "bigmap01 old\r\n");
  EXPECT_EQ(ReadBytes(at.New(GetParam().existing)), "converted before");
  EXPECT_EQ(ListNames(at.New("")), std::vector<std::string>{GetParam().existing});
}

INSTANTIATE_TEST_SUITE_P(Ghosts, ConvertClashTest,
                         testing::Values(ClashCase{"bigmap01.grec", "bigmap01_tv_ral.grec"},
                                         ClashCase{"bigmap01.boo_01", "bigmaptv_ral_01.boo_01"}));

TEST_F(ConvertGhostTest, ReportsAGrecLeftWithoutAFirstWordToTag) {
  // With no space in the text there is no first word to tag; the move still counts as a success.
  WriteBytes(at.Old("ghosts", "plain.grec"), "nospace\n");
  EXPECT_TRUE(at.converter.ConvertGrec(Found("ghosts", "plain.grec"), "ral"));
  // Moved, with its text kept as it is: told so, for the window to say it was not edited.
  const RunEvent told = Told();
  EXPECT_EQ(told.kind, RunEvent::Kind::kGhostMoved);
  EXPECT_EQ(told.to, at.New("plain_tv_ral.grec"));
  EXPECT_EQ(told.how.content, RewrittenMove::Content::kKept);
  // Shown at once, after the move.
  EXPECT_EQ(at.ui.Kinds(),
            (std::vector<UiCall::Kind>{UiCall::Kind::kPublish, UiCall::Kind::kPublish}));
  EXPECT_EQ(ReadBytes(at.New("plain_tv_ral.grec")), "nospace\n");
}

TEST_F(ConvertGhostTest, NeverMovesALinkedGhost) {
  // Only regular files are ghosts: a link stays, and nothing is read or written through it.
  const std::string target = at.dir / "elsewhere.txt";
  WriteBytes(target, "bigmap01 2\r\n");
  // Creating a link does not create its parent folder.
  stdfs::create_directories(PathOf(at.Old("ghosts", "")));
  std::error_code noLinks;
  stdfs::create_symlink(PathOf(target), PathOf(at.Old("ghosts", "linked.grec")), noLinks);
  if (noLinks) GTEST_SKIP() << "no symbolic links here";
  EXPECT_FALSE(at.converter.ConvertGrec(Found("ghosts", "linked.grec"), "ral"));
  const RunEvent told = Told();
  EXPECT_EQ(told.kind, RunEvent::Kind::kGhostFailed);
  EXPECT_EQ(told.from, at.Old("ghosts", "linked.grec"));
  EXPECT_EQ(told.unmovable, Unmovable::kNotAFile);
  // is_symlink looks at the link itself, so this fails if the link was replaced by a copy of its
  // target.
  EXPECT_TRUE(stdfs::is_symlink(PathOf(at.Old("ghosts", "linked.grec"))));
  EXPECT_FALSE(stdfs::exists(PathOf(at.New("linked_tv_ral.grec"))));
  EXPECT_EQ(ReadBytes(target), "bigmap01 2\r\n");
}

}  // namespace
}  // namespace korvane::test
