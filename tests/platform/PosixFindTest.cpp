#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/ScopedUnreadable.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

using test::ScopedUnreadable;
using test::TempDir;
using test::WriteBytes;

struct FindCase {
  const char* name;
  const char* pattern;             // under the temporary folder
  std::vector<std::string> found;  // names, sorted
};

std::vector<std::string> Names(const std::vector<FoundFile>& found) {
  std::vector<std::string> names;
  for (const FoundFile& file : found) names.push_back(file.path.substr(file.path.rfind('/') + 1));
  std::sort(names.begin(), names.end());
  return names;
}

class FindTable : public testing::TestWithParam<FindCase> {};

TEST_P(FindTable, FindsTheMatchingNames) {
  TempDir dir;
  for (const char* name : {"a.grec", "B.GREC", "ab.grec", "abc.grec", "a.b.grec", ".grec",
                           "x.grecx", "x.boo_01", "plain", "ré.grec"})
    WriteBytes(dir / name, "x");
  std::filesystem::create_directories(dir / "sub.grec");
  std::filesystem::create_directories(dir / "st*r");
  WriteBytes(dir / "st*r/in.grec", "x");
  WriteBytes(dir / "star/no.grec", "x");

  PosixFileSystem fs;
  // A list left from an earlier search is replaced, never added to.
  std::vector<FoundFile> found = {{dir / "stale.grec", "stale"}};
  EXPECT_EQ(fs.Find(dir / GetParam().pattern, found), kSuccess);
  EXPECT_EQ(Names(found), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FindTable,
    testing::Values(FindCase{"Extension",
                             "*.grec",
                             {".grec", "B.GREC", "a.b.grec", "a.grec", "ab.grec", "abc.grec",
                              "ré.grec", "sub.grec"}},
                    FindCase{"CaseInsensitive",
                             "*.GReC",
                             {".grec", "B.GREC", "a.b.grec", "a.grec", "ab.grec", "abc.grec",
                              "ré.grec", "sub.grec"}},
                    FindCase{"QuestionMarkIsOneCharacter", "??.grec", {"ab.grec", "ré.grec"}},
                    FindCase{"QuestionMarkNeedsACharacter", "abc?.grec", {}},
                    FindCase{"StarInTheMiddle", "a*c.grec", {"abc.grec"}},
                    FindCase{"ExactFileName", "plain", {"plain"}},
                    FindCase{"ExactNameOtherCase", "PLAIN", {"plain"}},
                    FindCase{"ExactFolderName", "sub.grec", {"sub.grec"}},
                    FindCase{"Missing", "nothing.grec", {}},
                    FindCase{"MissingFolder", "none/*.grec", {}},
                    FindCase{"FileAsFolder", "plain/*.grec", {}},
                    FindCase{"LiteralStarInFolder", "st*r/*.grec", {"in.grec"}},
                    FindCase{"EmptyLastComponent", "sub.grec/", {}},
                    FindCase{"DoubledSeparator", "st*r//*", {"in.grec"}},
                    FindCase{
                        "Star",
                        "*",
                        {".grec", "B.GREC", "a.b.grec", "a.grec", "ab.grec", "abc.grec", "plain",
                         "ré.grec", "st*r", "star", "sub.grec", "x.boo_01", "x.grecx"}}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

TEST(Find, GivesTheFolderAsWrittenAndTheTitle) {
  TempDir dir;
  WriteBytes(dir / "st*r/a.b.grec", "x");
  WriteBytes(dir / "st*r/.grec", "x");
  WriteBytes(dir / "st*r/plain", "x");
  PosixFileSystem fs;

  std::vector<FoundFile> found;
  ASSERT_EQ(fs.Find(dir.Path() + "//st*r/*", found), kSuccess);
  std::sort(found.begin(), found.end(),
            [](const FoundFile& a, const FoundFile& b) { return a.path < b.path; });
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].path, dir.Path() + "//st*r/.grec");
  EXPECT_EQ(found[0].title, "");
  EXPECT_EQ(found[1].path, dir.Path() + "//st*r/a.b.grec");
  EXPECT_EQ(found[1].title, "a.b");
  EXPECT_EQ(found[2].path, dir.Path() + "//st*r/plain");
  EXPECT_EQ(found[2].title, "plain");
}

// A folder that cannot be read is not an empty one: its ghosts would be left behind unreported.
TEST(Find, GivesTheErrorOfAFolderThatCannotBeRead) {
  TempDir dir;
  WriteBytes(dir / "locked/a.grec", "x");
  WriteBytes(dir / "locked/sub/b.grec", "x");
  PosixFileSystem fs;
  ScopedUnreadable locked(dir / "locked");
  if (!locked.Refused()) GTEST_SKIP() << "permission bits do not keep this user out (root?)";

  // The folder itself, and a folder whose way in is barred: whether it exists is unknown.
  for (const char* pattern : {"locked/*.grec", "locked/sub/*.grec", "locked/none/*.grec"}) {
    std::vector<FoundFile> found = {{dir / "stale.grec", "stale"}};
    EXPECT_EQ(fs.Find(dir / pattern, found), EACCES) << pattern;
    EXPECT_TRUE(found.empty()) << pattern;
  }
}

// Changes the current folder for the life of the object.
class InFolder {
 public:
  explicit InFolder(const std::string& folder)
      : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(previous_); }

 private:
  std::string previous_;
};

TEST(Find, MakesARelativePatternAbsolute) {
  TempDir dir;
  WriteBytes(dir / "sub/a.grec", "x");
  WriteBytes(dir / "b.grec", "x");
  PosixFileSystem fs;
  InFolder inside(dir.Path());
  // The current folder as the system spells it (the temporary folder may be reached by a link).
  std::string current = std::filesystem::current_path().string();

  std::vector<FoundFile> inSub;
  ASSERT_EQ(fs.Find("sub/*.grec", inSub), kSuccess);
  ASSERT_EQ(inSub.size(), 1u);
  EXPECT_EQ(inSub[0].path, current + "/sub/a.grec");

  std::vector<FoundFile> here;
  ASSERT_EQ(fs.Find("*.grec", here), kSuccess);
  ASSERT_EQ(here.size(), 1u);
  EXPECT_EQ(here[0].path, current + "/b.grec");
  EXPECT_EQ(here[0].title, "b");
}

}  // namespace
}  // namespace korvane
