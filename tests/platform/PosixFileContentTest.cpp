/*
 * Tests the operations of PosixFileSystem on single files and folders: reading, replacing content,
 * changing permissions, making a folder and wording errors. The class is used directly, and
 * failures are compared with plain errno values. Each file test works in its own temporary folder;
 * those that replace content also list the folder, so a leftover working file would be seen.
 * Symbolic links get their own cases, since no operation tested with one may reach the link's
 * target.
 */
#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::ListNames;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The mask 07777 keeps the setuid, setgid and sticky bits as well, which the 04750 case below
// depends on.
mode_t Permissions(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// An ASSERT in a helper returns only from the helper: a failed chmod marks the test as failed, but
// the test goes on.
void SetPermissions(const std::string& path, mode_t mode) {
  ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

TEST(ReadAll, ReadsEveryByte) {
  // The length is needed because of the NUL inside: 5 + 2 + 6 + 1 + 5 + 1 = 20. Without it the
  // string would end after "second", at 13 bytes.
  std::string binary("first\r\nsecond\0third\x1a", 20);
  for (const std::string& bytes :
       {std::string(), std::string("x"), binary + std::string(300000, 'z')}) {
    TempDir dir;
    WriteBytes(dir / "a.grec", bytes);
    PosixFileSystem files;

    // Starts non-empty so that the empty file shows whether old content is replaced or merely
    // added to.
    std::string read = "left over";
    EXPECT_EQ(files.ReadAll(dir / "a.grec", read), kSuccess);
    EXPECT_EQ(read, bytes);
  }
}

TEST(ReadAll, RefusesWhatIsNotARegularFile) {
  TempDir dir;
  WriteBytes(dir / "outside", "secret");
  fs::create_symlink(dir / "outside", dir / "link.grec");
  fs::create_directories(dir / "folder.grec");
  PosixFileSystem files;

  std::string read;
  // The link's target exists and is readable, so following the link would have given kSuccess and
  // "secret".
  EXPECT_EQ(files.ReadAll(dir / "link.grec", read), ELOOP);
  EXPECT_EQ(read, "");
  EXPECT_EQ(files.ReadAll(dir / "folder.grec", read), EISDIR);
  EXPECT_EQ(files.ReadAll(dir / "none.grec", read), ENOENT);
}

TEST(ReplaceContent, ReplacesTheBytesAndKeepsThePermissions) {
  // 0666 and 0777 hold bits a usual umask takes away from a new file.
  for (mode_t mode : {0640, 0600, 0666, 0777, 04750}) {
    TempDir dir;
    WriteBytes(dir / "a.grec", "a rather longer old content");
    SetPermissions(dir / "a.grec", mode);
    PosixFileSystem files;

    // The new content is shorter than the old, so a tail left from the old bytes would show; the
    // length 4 keeps the final NUL in the comparison.
    EXPECT_EQ(files.ReplaceContent(dir / "a.grec", std::string("new\0", 4)), kSuccess);
    EXPECT_EQ(ReadBytes(dir / "a.grec"), std::string("new\0", 4));
    // On Linux a write or a change of owner can clear the setuid bit of 04750, so the mode lasts
    // only if it is set after those steps.
    EXPECT_EQ(Permissions(dir / "a.grec"), mode) << std::oct << mode;
    EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"a.grec"});
  }
}

TEST(ReplaceContent, WorksOnTheLongestName) {
  TempDir dir;
  // Near the longest a name can be, in two-byte characters.
  std::string name = "x";
  while (name.size() + 2 + 5 <= 255) name += "é";
  // The loop ends at 249 bytes, as 249 + 2 + 5 is 256; the suffix makes it 254 of the 255 allowed.
  // A working name formed by adding more than one byte to this one would be too long.
  name += ".grec";
  WriteBytes(dir / name, "old");
  PosixFileSystem files;

  EXPECT_EQ(files.ReplaceContent(dir / name, "new"), kSuccess);
  EXPECT_EQ(ReadBytes(dir / name), "new");
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{name});
}

TEST(ReplaceContent, RewritesAReadOnlyFile) {
  TempDir dir;
  WriteBytes(dir / "a.grec", "old");
  SetPermissions(dir / "a.grec", 0444);
  PosixFileSystem files;

  // Opening a 0444 file for writing fails for an ordinary user, while putting a new file in its
  // place needs write permission only on the folder.
  EXPECT_EQ(files.ReplaceContent(dir / "a.grec", "new"), kSuccess);
  EXPECT_EQ(ReadBytes(dir / "a.grec"), "new");
  EXPECT_EQ(Permissions(dir / "a.grec"), 0444u);
  EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"a.grec"});
}

TEST(ReplaceContent, NeverWritesThroughASymbolicLink) {
  TempDir dir;
  WriteBytes(dir / "outside", "untouched");
  fs::create_symlink(dir / "outside", dir / "a.grec");
  PosixFileSystem files;

  EXPECT_EQ(files.ReplaceContent(dir / "a.grec", "new"), ELOOP);
  EXPECT_TRUE(fs::is_symlink(dir / "a.grec"));
  EXPECT_EQ(ReadBytes(dir / "outside"), "untouched");
  EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"a.grec", "outside"}));
}

TEST(SetNormalAttributes, AddsOwnerWriteToAReadOnlyFile) {
  TempDir dir;
  WriteBytes(dir / "a.grec", "x");
  SetPermissions(dir / "a.grec", 0444);
  PosixFileSystem files;

  EXPECT_EQ(files.SetNormalAttributes(dir / "a.grec"), kSuccess);
  // 0444 | 0200 = 0644: only the owner's write bit is added.
  EXPECT_EQ(Permissions(dir / "a.grec"), 0644u);
  EXPECT_EQ(files.SetNormalAttributes(dir / "none.grec"), ENOENT);
}

TEST(SetNormalAttributes, NeverFollowsASymbolicLink) {
  TempDir dir;
  WriteBytes(dir / "outside", "x");
  SetPermissions(dir / "outside", 0444);
  fs::create_symlink(dir / "outside", dir / "a.grec");
  PosixFileSystem files;

  // Unlike ReadAll and ReplaceContent, which give ELOOP, this reports success for a link; what
  // counts is that the target's mode stays 0444.
  EXPECT_EQ(files.SetNormalAttributes(dir / "a.grec"), kSuccess);
  EXPECT_EQ(Permissions(dir / "outside"), 0444u);
}

TEST(MakeFolder, CreatesOneLevel) {
  TempDir dir;
  PosixFileSystem files;

  EXPECT_EQ(files.MakeFolder(dir / "ghosts"), kSuccess);
  EXPECT_TRUE(fs::is_directory(dir / "ghosts"));
  // A folder that already exists is an error here, so a caller that accepts one has to check for
  // EEXIST.
  EXPECT_EQ(files.MakeFolder(dir / "ghosts"), EEXIST);
  // The parent folder a is missing and is not created on the way.
  EXPECT_EQ(files.MakeFolder(dir / "a/b"), ENOENT);
}

TEST(ErrorText, IsTheSystemTextEndingTheLine) {
  PosixFileSystem files;
  EXPECT_EQ(files.ErrorText(EEXIST), std::string(strerror(EEXIST)) + "\r\n");
  std::string unknown = files.ErrorText(99999);
  // The wording for an unknown code is the C library's own, so the test asks only for some text
  // before the line ending.
  EXPECT_GT(unknown.size(), 2u);
  EXPECT_EQ(unknown.substr(unknown.size() - 2), "\r\n");
}

}  // namespace
}  // namespace korvane
