/*
 * Checks moves in a process where chosen system calls fail as on a lesser file system: renameat2
 * with flags in one test, linkat from a descriptor in the other. The parent lays out the tree, and
 * a child started by EXPECT_EXIT installs the filter, makes the moves and checks them itself. Its
 * exit code carries the verdict back, and its stderr says what went wrong.
 */
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/NativeFileSystem.h"
#include "tests/platform/SystemCallFilter.h"
#include "tests/platform/UpperCase.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::ImitateFileSystemWithout;
using test::TempDir;
using test::WriteBytes;

#ifdef SYS_renameat2

// Runs in a child process: reports the first unexpected outcome and exits with 1, or exits with 0.
void MoveWithoutRenameFlags(const TempDir& dir) {
  auto fail = [](const char* what) {
    fprintf(stderr, "%s\n", what);
    _exit(1);
  };
  if (!ImitateFileSystemWithout({.renameFlags = true}))
    fail("cannot install the system-call filter");
  // The names need not exist: the filter answers before the kernel looks at them, so EINVAL
  // instead of ENOENT shows that it is at work.
  if (renameat2(AT_FDCWD, "x", AT_FDCWD, "y", RENAME_NOREPLACE) == 0 || errno != EINVAL)
    fail("the filter lets renameat2 through");

  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;
  if (files.Move(dir / "a.grec", dir / "moved.grec") != kSuccess) fail("file not moved");
  if (fs::exists(dir / "a.grec") || !fs::is_regular_file(dir / "moved.grec"))
    fail("file not in its new place");
  // The first move has taken this name, so the second must be refused and must leave its source in
  // place.
  if (files.Move(dir / "b.grec", dir / "moved.grec") != kFileExists) fail("file replaced");
  if (!fs::exists(dir / "b.grec")) fail("refused source gone");
  // The link points to a.grec, which has moved away by now, so a move that followed the link would
  // find nothing.
  if (files.Move(dir / "link.grec", dir / "moved-link.grec") != kSuccess ||
      !fs::is_symlink(dir / "moved-link.grec"))
    fail("link not moved as a link");
  if (files.Move(dir / "folder.grec", dir / "moved-folder.grec") != kSuccess ||
      !fs::exists(dir / "moved-folder.grec/inside"))
    fail("folder not moved");
  // The target is empty on purpose: a plain rename replaces an empty folder without an error, so
  // only a check beforehand can refuse it.
  if (files.Move(dir / "moved-folder.grec", dir / "empty") != kFileExists) fail("folder replaced");
  _exit(0);
}

TEST(MoveWithoutRenameFlags, LinksOrChecksAndNeverReplaces) {
  TempDir dir;
  WriteBytes(dir / "a.grec", "a");
  WriteBytes(dir / "b.grec", "b");
  fs::create_symlink("a.grec", dir / "link.grec");
  WriteBytes(dir / "folder.grec/inside", "x");
  fs::create_directories(dir / "empty");

  EXPECT_EXIT(MoveWithoutRenameFlags(dir), testing::ExitedWithCode(0), "");
}

#endif

// Runs in a child process, as above.
void MoveRewrittenWithoutLinksByDescriptor(const TempDir& dir) {
  if (!ImitateFileSystemWithout({.linksByDescriptor = true})) {
    fprintf(stderr, "cannot install the system-call filter\n");
    _exit(1);
  }
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  struct Ghost {
    std::string name, rewritten;
  };
  // Twice: the second copy goes straight through /proc.
  for (const Ghost& ghost : {Ghost{"a", "GHOST A"}, Ghost{"b", "GHOST B"}}) {
    // A new one for each file, since it remembers the start of the content it has examined.
    test::UpperCase rewrite;
    const RewrittenMove moved = nativeFiles->MoveRewritten(
        dir / (ghost.name + ".grec"), dir / (ghost.name + "_tv.grec"), rewrite);
    if (moved.move != kSuccess || moved.content != RewrittenMove::Content::kRewritten ||
        test::ReadBytes(dir / (ghost.name + "_tv.grec")) != ghost.rewritten ||
        fs::exists(dir / (ghost.name + ".grec"))) {
      fprintf(stderr, "%s not moved rewritten: %d\n", ghost.name.c_str(), moved.move.Native());
      _exit(1);
    }
  }
  _exit(0);
}

TEST(MoveRewrittenWithoutLinksByDescriptor, LinksTheNewCopyThroughProc) {
  TempDir dir;
  WriteBytes(dir / "a.grec", "ghost a");
  WriteBytes(dir / "b.grec", "ghost b");
  EXPECT_EXIT(MoveRewrittenWithoutLinksByDescriptor(dir), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace korvane
