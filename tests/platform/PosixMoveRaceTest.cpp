/*
 * Lets two child processes move files of the same names from their own folders into one shared
 * folder, with no-replace renames, hard links and anonymous files all refused. Each child checks
 * its own moves as it goes, and the parent checks the whole tree once both have ended. The round
 * runs for Move and then for MoveRewritten, each on a fresh tree. A pipe holds the children back
 * until both are forked.
 */
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/PosixFileSystem.h"
#include "tests/platform/SystemCallFilter.h"
#include "tests/platform/UpperCase.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::ImitateFileSystemWithout;
using test::ListNames;
using test::ReadBytes;
using test::TempDir;
using test::UpperCase;
using test::WriteBytes;

#ifdef SYS_renameat2

// Enough moves for the two processes to meet on the same names many times.
constexpr int kFiles = 2000;

std::string Name(int index) { return "ghost" + std::to_string(index) + ".grec"; }
std::string Source(const TempDir& dir, int side, int index) {
  return dir / ("from" + std::to_string(side) + "/" + Name(index));
}
// The bytes name both side and index, so the content of a target tells which source it came from.
std::string Bytes(int side, int index) {
  return "ghost " + std::to_string(index) + " of side " + std::to_string(side) + "\n";
}
std::string Upper(std::string text) {
  // The cast keeps a negative char from reaching toupper, where it would be undefined behaviour.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

[[noreturn]] void Fail(const std::string& what) {
  fprintf(stderr, "%s\n", what.c_str());
  _exit(1);
}

// Runs in a child process on a file system without no-replace renames, hard links or anonymous
// files: waits for the start, then moves every file of its side onto the shared target names.
// Exits with 0 when each move either moved its file or refused with EEXIST and kept it.
[[noreturn]] void MoveEverySource(const TempDir& dir, int side, bool rewritten, int start) {
  if (!ImitateFileSystemWithout({.renameFlags = true, .hardLinks = true, .anonymousFiles = true}))
    Fail("cannot install the system-call filter");
  if (renameat2(AT_FDCWD, "x", AT_FDCWD, "y", RENAME_NOREPLACE) == 0 || errno != EINVAL)
    Fail("the filter lets renameat2 through");
  // As above, "x" need not exist: the filter's EPERM comes before any lookup that would give
  // ENOENT.
  if (linkat(AT_FDCWD, "x", AT_FDCWD, "y", 0) == 0 || errno != EPERM)
    Fail("the filter lets linkat through");
  // O_TMPFILE takes a folder, not a file name, so the tree's own folder serves for the probe.
  if (open(dir.Path().c_str(), O_TMPFILE | O_WRONLY, 0600) >= 0 || errno != EOPNOTSUPP)
    Fail("the filter lets O_TMPFILE through");
  char go;
  // No byte is ever sent: read gives 0 at the end of the pipe, which comes when its last write end
  // is closed. A byte or an error means the start went wrong.
  if (read(start, &go, 1) != 0) Fail("no start");

  PosixFileSystem files;
  for (int index = 0; index < kFiles; ++index) {
    const std::string from = Source(dir, side, index);
    const std::string to = dir / ("to/" + Name(index));
    ErrorCode code;
    if (rewritten) {
      UpperCase rewrite;
      const RewrittenMove moved = files.MoveRewritten(from, to, rewrite);
      code = moved.move;
      // The parent expects upper-case bytes in every target of this round, so a move that kept the
      // old content counts as a failure.
      if (code == kSuccess && moved.content != RewrittenMove::Content::kRewritten)
        Fail(from + " moved without its rewrite");
    } else {
      code = files.Move(from, to);
    }
    // Only this process touches its side's source folder, so the other child cannot change the
    // answer between the move and these checks.
    if (code == kSuccess && fs::exists(from)) Fail(from + " moved but still there");
    if (code == kFileExists && !fs::exists(from)) Fail(from + " refused but gone");
    if (code != kSuccess && code != kFileExists) Fail(from + ": " + code.Text());
  }
  _exit(0);
}

TEST(MoveRace, TwoProcessesOnOneTargetNameNeverLoseOrDoubleAFile) {
  for (const bool rewritten : {false, true}) {
    SCOPED_TRACE(rewritten ? "MoveRewritten" : "Move");
    TempDir dir;
    fs::create_directories(dir / "to");
    for (int side = 0; side < 2; ++side)
      for (int index = 0; index < kFiles; ++index)
        WriteBytes(Source(dir, side, index), Bytes(side, index));

    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t children[2];
    for (int side = 0; side < 2; ++side) {
      children[side] = fork();
      ASSERT_GE(children[side], 0);
      if (children[side] == 0) {
        // Each child must close its own copy of the write end, or its read would never see the end
        // of the pipe. MoveEverySource does not return, so a child never goes on to fork or to the
        // parent's checks.
        close(start[1]);
        MoveEverySource(dir, side, rewritten, start[0]);
      }
    }
    // Both start together, when the pipe closes.
    close(start[0]);
    close(start[1]);
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // A child killed by a signal fails here too, since it has no exit code to show.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child ended with " << status;
    }

    int moved[2] = {0, 0};
    for (int index = 0; index < kFiles; ++index) {
      const bool left[2] = {fs::exists(Source(dir, 0, index)), fs::exists(Source(dir, 1, index))};
      // Both left would mean that neither side got the name; both gone would mean that one file
      // was lost.
      ASSERT_NE(left[0], left[1]) << Name(index) << ": exactly one source must have moved";
      // The winner is the side whose source is gone: if from0 still has its file, side 1 made the
      // move.
      const int winner = left[0] ? 1 : 0;
      ++moved[winner];
      const std::string expected = Bytes(winner, index);
      EXPECT_EQ(ReadBytes(dir / ("to/" + Name(index))), rewritten ? Upper(expected) : expected);
      // The loser's source must be untouched, in its first bytes, even when the round rewrites.
      EXPECT_EQ(ReadBytes(Source(dir, 1 - winner, index)), Bytes(1 - winner, index));
    }
    // Every target name once, nothing else: no temporary, no claim left behind.
    EXPECT_EQ(ListNames(dir / "to").size(), static_cast<std::size_t>(kFiles));
    // If side 0 won 1200 names, from0 must hold the other 800 and from1 must hold 1200, so a
    // temporary left in a source folder shows up as well.
    EXPECT_EQ(ListNames(dir / "from0").size(), static_cast<std::size_t>(kFiles - moved[0]));
    EXPECT_EQ(ListNames(dir / "from1").size(), static_cast<std::size_t>(kFiles - moved[1]));
    for (const std::string& name : ListNames(dir / "to"))
      EXPECT_TRUE(name.ends_with(".grec")) << name;
  }
}

#endif

}  // namespace
}  // namespace korvane
