/*
 * Checks which entries FileSystem::Find reports for a wildcard pattern and how it spells them. A
 * table runs many patterns over one fixed set of names and compares the bare names; the tests
 * after it look at full paths, titles, relative patterns and long paths. Find fills the caller's
 * list, and its order is not relied on, so results are sorted before they are compared. Finding
 * nothing still gives kSuccess.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

using test::PathOf;
using test::TempDir;
using test::Utf8;
using test::WriteBytes;

// One row of the table. The test sorts only what Find gave, so found must already be in
// std::string order, by byte value: ".grec", then capitals, then small letters, then names that
// start with a byte above ASCII. The name becomes part of the test's name, so it may hold only
// letters and digits and must be unique.
struct FindCase {
  const char* name;
  const char* pattern;             // under the temporary folder
  std::vector<std::string> found;  // names, sorted
};

// Cuts each path after its last separator and sorts what is left. A path without a separator would
// be kept whole, since npos + 1 is 0.
std::vector<std::string> Names(const std::vector<FoundFile>& found) {
  std::vector<std::string> names;
  for (const FoundFile& file : found)
    names.push_back(file.path.substr(file.path.rfind(kSeparator) + 1));
  std::sort(names.begin(), names.end());
  return names;
}

class FindTable : public testing::TestWithParam<FindCase> {};

TEST_P(FindTable, FindsTheMatchingNames) {
  TempDir dir;
  for (const char* name : {"a.grec", "B.GREC", "ab.grec", "abc.grec", "a.b.grec", ".grec",
                           "x.grecx", "x.boo_01", "plain", "ré.grec", "日本.grec"})
    WriteBytes(dir / name, "x");
  // A folder that looks like a ghost: Find reports folders as well as files, so it belongs in the
  // rows for "*.grec" and "*".
  std::filesystem::create_directories(PathOf(dir / "sub.grec"));

  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  // A list left from an earlier search is replaced, never added to.
  std::vector<FoundFile> found = {{dir / "stale.grec", "stale"}};
  // The code is kSuccess for every row, also where the folder is missing or is a file, so only the
  // list tells whether there was a match.
  EXPECT_EQ(fs->Find(dir / GetParam().pattern, found), kSuccess);
  EXPECT_EQ(Names(found), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FindTable,
    testing::Values(
        FindCase{"Extension",
                 "*.grec",
                 {".grec", "B.GREC", "a.b.grec", "a.grec", "ab.grec", "abc.grec", "ré.grec",
                  "sub.grec", "日本.grec"}},
        FindCase{"CaseInsensitive",
                 "*.GReC",
                 {".grec", "B.GREC", "a.b.grec", "a.grec", "ab.grec", "abc.grec", "ré.grec",
                  "sub.grec", "日本.grec"}},
        FindCase{"QuestionMarkIsOneCharacter", "??.grec", {"ab.grec", "ré.grec", "日本.grec"}},
        FindCase{"QuestionMarkNeedsACharacter", "abc?.grec", {}},
        FindCase{"StarInTheMiddle", "a*c.grec", {"abc.grec"}},
        FindCase{"ExactFileName", "plain", {"plain"}},
        FindCase{"ExactNameOtherCase", "PLAIN", {"plain"}},
        FindCase{"ExactFolderName", "sub.grec", {"sub.grec"}},
        FindCase{"NameOutsideTheAnsiCodePage", "日本.grec", {"日本.grec"}},
        FindCase{"Missing", "nothing.grec", {}}, FindCase{"MissingFolder", "none/*.grec", {}},
        FindCase{"FileAsFolder", "plain/*.grec", {}},
        FindCase{"EmptyLastComponent", "sub.grec/", {}},
        FindCase{"Star",
                 "*",
                 {".grec", "B.GREC", "a.b.grec", "a.grec", "ab.grec", "abc.grec", "plain",
                  "ré.grec", "sub.grec", "x.boo_01", "x.grecx", "日本.grec"}}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

// The title is the name without its last extension: "a.b.grec" gives "a.b", ".grec" gives an empty
// title, and "plain" stays whole.
TEST(Find, GivesTheFolderAsWrittenAndTheTitle) {
  TempDir dir;
  WriteBytes(dir / "sub/a.b.grec", "x");
  WriteBytes(dir / "sub/.grec", "x");
  WriteBytes(dir / "sub/plain", "x");
  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  // The doubled separator is deliberate: each path found must begin with the folder exactly as the
  // caller wrote it, not a tidied form.
  const std::string folder = dir.Path() + kSeparator + kSeparator + "sub" + kSeparator;

  std::vector<FoundFile> found;
  ASSERT_EQ(fs->Find(folder + "*", found), kSuccess);
  std::sort(found.begin(), found.end(),
            [](const FoundFile& a, const FoundFile& b) { return a.path < b.path; });
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].path, folder + ".grec");
  EXPECT_EQ(found[0].title, "");
  EXPECT_EQ(found[1].path, folder + "a.b.grec");
  EXPECT_EQ(found[1].title, "a.b");
  EXPECT_EQ(found[2].path, folder + "plain");
  EXPECT_EQ(found[2].title, "plain");
}

// Changes the current folder for the life of the object.
class InFolder {
 public:
  // The old folder is saved in the initializer, which runs before the body changes it. The current
  // folder belongs to the whole process, so a test that did not put it back would affect those run
  // after it.
  explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(PathOf(folder));
  }
  ~InFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

TEST(Find, MakesARelativePatternAbsolute) {
  TempDir dir;
  WriteBytes(dir / "sub/a.grec", "x");
  WriteBytes(dir / "b.grec", "x");
  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  // Declared after dir, so it is destroyed first: the process has left the temporary folder by the
  // time dir goes, also when an ASSERT ends the test early.
  InFolder inside(dir.Path());
  // The current folder as the system spells it (the temporary folder may be reached by a link).
  const std::string current = Utf8(std::filesystem::current_path());

  std::vector<FoundFile> inSub;
  ASSERT_EQ(fs->Find(std::string("sub") + kSeparator + "*.grec", inSub), kSuccess);
  ASSERT_EQ(inSub.size(), 1u);
  EXPECT_EQ(inSub[0].path, current + kSeparator + "sub" + kSeparator + "a.grec");

  std::vector<FoundFile> here;
  // Only b.grec may come back: a search does not go down into sub, which holds a.grec.
  ASSERT_EQ(fs->Find("*.grec", here), kSuccess);
  ASSERT_EQ(here.size(), 1u);
  EXPECT_EQ(here[0].path, current + kSeparator + "b.grec");
  EXPECT_EQ(here[0].title, "b");
}

// Paths beyond the old limit of 260 characters work throughout.
TEST(Find, ReachesFoldersBeyondTheOldPathLimit) {
  TempDir dir;
  // Each round adds 41 characters, a separator and forty letters, until there are at least 300.
  // The single names stay short, so only the length of the whole path is put to the test.
  std::string deep = dir.Path();
  while (deep.size() < 300) deep += std::string(1, kSeparator) + std::string(40, 'd');
  WriteBytes(deep + kSeparator + "a.grec", "x");
  const std::unique_ptr<FileSystem> fs = NativeFileSystem();

  std::vector<FoundFile> found;
  ASSERT_EQ(fs->Find(deep + kSeparator + "*.grec", found), kSuccess);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, deep + kSeparator + "a.grec");
}

}  // namespace
}  // namespace korvane
