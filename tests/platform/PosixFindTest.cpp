#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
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

class PosixFindTable : public testing::TestWithParam<FindCase> {};

TEST_P(PosixFindTable, FindsTheMatchingNames) {
  TempDir dir;
  for (const char* name : {"a.grec", "B.GREC", "ab.grec", "abc.grec", "a.b.grec", ".grec",
                           "x.grecx", "x.boo_01", "plain", "ré.grec"})
    WriteBytes(dir / name, "x");
  std::filesystem::create_directories(dir / "sub.grec");
  std::filesystem::create_directories(dir / "st*r");
  WriteBytes(dir / "st*r/in.grec", "x");
  WriteBytes(dir / "star/no.grec", "x");

  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  // A list left from an earlier search is replaced, never added to.
  std::vector<FoundFile> found = {{dir / "stale.grec", "stale"}};
  EXPECT_EQ(fs.Find(dir / GetParam().pattern, found), kSuccess);
  EXPECT_EQ(Names(found), GetParam().found);
}

// A '*' or '?' in a folder name is only a wildcard in the last component.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PosixFindTable,
    testing::Values(FindCase{"LiteralStarInFolder", "st*r/*.grec", {"in.grec"}},
                    FindCase{"DoubledSeparator", "st*r//*", {"in.grec"}}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

TEST(PosixFind, GivesTheFolderAsWrittenAndTheTitle) {
  TempDir dir;
  WriteBytes(dir / "st*r/a.b.grec", "x");
  WriteBytes(dir / "st*r/.grec", "x");
  WriteBytes(dir / "st*r/plain", "x");
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;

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
TEST(PosixFind, GivesTheErrorOfAFolderThatCannotBeRead) {
  TempDir dir;
  WriteBytes(dir / "locked/a.grec", "x");
  WriteBytes(dir / "locked/sub/b.grec", "x");
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  ScopedUnreadable locked(dir / "locked");
  if (!locked.Refused()) GTEST_SKIP() << "permission bits do not keep this user out (root?)";

  // The folder itself, and a folder whose way in is barred: whether it exists is unknown.
  for (const char* pattern : {"locked/*.grec", "locked/sub/*.grec", "locked/none/*.grec"}) {
    std::vector<FoundFile> found = {{dir / "stale.grec", "stale"}};
    EXPECT_EQ(fs.Find(dir / pattern, found), ErrorCode::FromSystem(EACCES)) << pattern;
    EXPECT_TRUE(found.empty()) << pattern;
  }
}

}  // namespace
}  // namespace korvane
