/*
 * Checks the functions that split, join and compare paths as text, and the wildcard matcher,
 * mostly on strings with no file behind them. Rows are written with '/' and turned by Native into
 * the platform's form, so one table serves all platforms; Windows adds rows with drives, shares
 * and mixed separators. One test goes to the disk, to show that what FolderOf gives is a folder
 * the file system can open by that name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "platform/Path.h"
#include "platform/WildcardMatch.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

using test::PathOf;
using test::TempDir;
using test::Utf8;
using test::WriteBytes;

// The path with the platform's separator for each '/'.
std::string Native(std::string path) {
  // Where kSeparator is '/' this changes nothing.
  for (char& c : path)
    if (c == '/') c = kSeparator;
  return path;
}

struct FolderCase {
  std::string path;
  std::string folder;
  std::string name;
};

// The split drops the separator, with two exceptions that keep the folder usable: a bare name lies
// in ".", and a name right below the root keeps the root's separator, since an empty string would
// name no folder. A path that ends in a separator has an empty name.
TEST(FolderOfAndNameOf, SplitAtTheLastSeparator) {
  std::vector<FolderCase> cases = {
      {Native("old/ghosts/a.grec"), Native("old/ghosts"), "a.grec"},
      {Native("old/ghosts/*.grec"), Native("old/ghosts"), "*.grec"},
      {Native("old/ghosts"), "old", "ghosts"},
      {Native("old/ghosts/"), Native("old/ghosts"), ""},
      {"a.grec", ".", "a.grec"},
      {Native("/a.grec"), Native("/"), "a.grec"},
  };
#ifdef _WIN32
  // Both '\' and '/' separate here, and the last of either kind counts. "C:\" keeps its separator
  // because "C:" alone means the current folder of that drive.
  const std::vector<FolderCase> windows = {
      {"C:\\a.grec", "C:\\", "a.grec"},
      {"C:/a.grec", "C:/", "a.grec"},
      {"C:/games/ral\\ghosts\\a.grec", "C:/games/ral\\ghosts", "a.grec"},
      {"C:\\games\\ral/ghosts/a.grec", "C:\\games\\ral/ghosts", "a.grec"},
      {"\\\\server\\share\\a.grec", "\\\\server\\share", "a.grec"},
  };
  cases.insert(cases.end(), windows.begin(), windows.end());
#endif
  for (const FolderCase& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(NameOf(c.path), c.name) << c.path;
  }
}

TEST(FolderOf, NamesARealFolderEvenAtTheRoot) {
  TempDir dir;
  WriteBytes(dir / "ghosts/a.grec", "bigmap01\r\n");
  EXPECT_EQ(FolderOf(dir / "ghosts/a.grec"), dir / "ghosts");
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  const std::string root = Utf8(PathOf(dir.Path()).root_path());
  // The last path need not exist: only its folder, the root of the volume, is asked for.
  for (const std::string& path : {dir / "ghosts/a.grec", dir / "ghosts/*.grec", root + "a.grec"}) {
    // Made anew in each round, so the answer for one path cannot pass for the next.
    EntryStatus status;
    ASSERT_EQ(files->Status(FolderOf(path), status), kSuccess) << path;
    EXPECT_EQ(status.kind, EntryStatus::Kind::kFolder) << path;
  }
}

struct BelowCase {
  std::string root;
  std::string path;
  std::optional<std::string> below;  // nothing: not below the root
  std::string joined;                // root joined with below, when below
};

// A shared beginning is not enough: "/ab/c" is not below "/a", because a separator must follow the
// root. The root itself is not below itself, with or without a separator at its end, and nothing
// is below an empty root. Several separators in a row count as one, so "/a//b" gives "b".
TEST(PathBelow, IsWhatFollowsTheRootAndItsSeparators) {
  std::vector<BelowCase> cases = {
      {Native("/a"), Native("/a/b/c"), Native("b/c"), Native("/a/b/c")},
      {Native("/a/"), Native("/a//b"), "b", Native("/a/b")},
      {Native("/a"), Native("/a//b"), "b", Native("/a/b")},
      {Native("/"), Native("/b"), "b", Native("/b")},
      {Native("/a"), Native("/ab/c"), std::nullopt, ""},
      {Native("/a"), Native("/a"), std::nullopt, ""},
      {Native("/a"), Native("/a/"), std::nullopt, ""},
      {Native("/a/b"), Native("/a"), std::nullopt, ""},
      {"", "b", std::nullopt, ""},
  };
#ifdef _WIN32
  // The root ends in '/' and the path goes on with '\': both are skipped, and joining adds no
  // second separator after the root's own.
  cases.push_back({"C:/games/", "C:/games/\\ral\\a.grec", "ral\\a.grec", "C:/games/ral\\a.grec"});
#endif
  for (const BelowCase& c : cases) {
    const std::optional<std::string_view> below = PathBelow(c.root, c.path);
    EXPECT_EQ(below.has_value(), c.below.has_value()) << c.root << " " << c.path;
    // EXPECT lets the test go on after a mismatch, and reading an empty optional is undefined, so
    // both are checked first.
    if (!below || !c.below) continue;
    EXPECT_EQ(*below, *c.below) << c.root << " " << c.path;
    // Joining need not give the path back letter for letter: "/a//b" comes back as "/a/b".
    EXPECT_EQ(JoinPath(c.root, *below), c.joined) << c.root << " " << c.path;
  }
}

TEST(IsAbsolute, IsAPathFromARoot) {
  EXPECT_TRUE(IsAbsolute(Native("/a/b")));
  EXPECT_FALSE(IsAbsolute("a/b"));
  EXPECT_FALSE(IsAbsolute(""));
#ifdef _WIN32
  EXPECT_TRUE(IsAbsolute("C:\\games"));
  EXPECT_TRUE(IsAbsolute("C:/games"));
  EXPECT_TRUE(IsAbsolute("\\\\server\\share"));
  // A drive without a separator after it is relative to that drive's current folder.
  EXPECT_FALSE(IsAbsolute("C:games"));
#endif
}

struct WildcardCase {
  std::string pattern;
  std::string name;
  bool matches;
};

TEST(MatchesWildcard, StarsTakeWholeCharactersAndOtherBytesCompareOneByOne) {
  const WildcardCase cases[] = {
      {"*.grec", "a.GREC", true},
      {"*.grec", ".grec", true},
      {"*.grec", "grec", false},
      {"*.grec", "a.grek", false},
      {"a*b*c", "aXbYbZc", true},
      {"*a*c", "abcabd", false},
      {"", "", true},
      {"*", "", true},
      {"?", "", false},
      {"?", "\xC3\xA9", true},
      {"??", "\xC3\xA9", false},
      // A star never ends inside a character it takes...
      {"*\xA9", "\xC3\xA9", false},
      {"*\xA9", "\xA9", true},
      // ...but may start inside one, after a byte of the pattern matched the character's first
      // byte; the first star must then take the first 'a' for the second to start inside "a\xB2".
      {"a*?", "a\xB2", true},
      {"*a*\xB2", "aa\xB2", true},
      {"*a*\xB2",
       "a\xB2"
       "a",
       false},
  };
  for (const WildcardCase& c : cases)
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace korvane
