/*
 * Puts MoveRewritten through the cases where a new copy has to stand in for its source: mode,
 * owner, entries that are no regular file, a huge sparse file and a full volume. Each test builds
 * a source, moves it and compares the bytes, the attributes or the names left in the folders. In
 * the result, `move` tells how the move itself went, `content` whether the bytes were rewritten,
 * and `reason` why they were not. Tests that need root, sparse files or a tmpfs mount skip
 * themselves where these are not to be had.
 */
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FirstWord.h"
#include "platform/NativeFileSystem.h"
#include "tests/platform/UpperCase.h"
#include "tests/support/ScopedTmpfs.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using Content = RewrittenMove::Content;
using test::ListNames;
using test::ReadBytes;
using test::ScopedTmpfs;
using test::TempDir;
using test::UpperCase;
using test::WriteBytes;

// GTEST_SKIP returns from the function it stands in, so this belongs in the test body itself,
// before the first use of the volume.
#define SKIP_UNLESS_MOUNTED(volume) \
  if (!(volume).Mounted()) GTEST_SKIP() << (volume).WhyNot()

struct stat Status(const std::string& path) {
  // Zeroed, so that after a failed lstat the caller compares zeros and not stray memory. lstat
  // reports a link itself, not its target.
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

TEST(PosixMoveRewritten, MovesTheRewrittenContentWithOwnerWriteAdded) {
  struct ModeCase {
    // `after` is `before` with 0200 added: 0444 becomes 0644 and 0400 becomes 0600, while 04750
    // has that bit already and must keep its set-user-ID bit.
    mode_t before, after;
  };
  // 0666 and 0777 hold bits a usual umask takes away from a new file.
  for (const ModeCase mode : {ModeCase{0640, 0640},
                              {0600, 0600},
                              {0666, 0666},
                              {0777, 0777},
                              {04750, 04750},
                              {0444, 0644},
                              {0400, 0600}}) {
    TempDir dir;
    WriteBytes(dir / "old/a.grec", "a ghost");
    // chmod ignores the umask, so the source has exactly this mode however it was created.
    ASSERT_EQ(chmod((dir / "old/a.grec").c_str(), mode.before), 0);
    fs::create_directories(dir / "new");
    const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
    FileSystem& files = *nativeFiles;
    UpperCase rewrite;

    const RewrittenMove moved =
        files.MoveRewritten(dir / "old/a.grec", dir / "new/b.grec", rewrite);
    EXPECT_EQ(moved.move, kSuccess);
    EXPECT_EQ(moved.content, Content::kRewritten);
    EXPECT_EQ(ReadBytes(dir / "new/b.grec"), "A GHOST");
    // The mask drops the file type and keeps the permission, set-ID and sticky bits.
    EXPECT_EQ(Status(dir / "new/b.grec").st_mode & 07777, mode.after) << std::oct << mode.before;
    EXPECT_EQ(ListNames(dir / "old"), std::vector<std::string>{});
    EXPECT_EQ(ListNames(dir / "new"), std::vector<std::string>{"b.grec"});
  }
}

TEST(PosixMoveRewritten, MovesAsItIsWhatItKeepsOrCannotRead) {
  struct Case {
    const char* what;
    Content content;
    ErrorCode reason;
  };
  for (const Case c : {Case{"link", Content::kNotRewritten, kIsLink},
                       {"fifo", Content::kNotRewritten, kNotRegular},
                       {"folder", Content::kNotRewritten, kIsFolder}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // The link case points here: a rewrite that went through the link would turn these bytes into
    // capitals.
    WriteBytes(dir / "outside", "not a ghost");
    const std::string from = dir / "a.grec";
    const std::string what = c.what;
    if (what == "link") {
      fs::create_symlink(dir / "outside", from);
    } else if (what == "fifo") {
      // A plain open for reading waits until a fifo has a writer, and this one has none, so a move
      // that opened it that way would hang.
      ASSERT_EQ(mkfifo(from.c_str(), 0600), 0);
    } else {
      WriteBytes(from + "/inside", "x");
    }
    const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
    FileSystem& files = *nativeFiles;
    UpperCase rewrite;

    const RewrittenMove moved = files.MoveRewritten(from, dir / "b.grec", rewrite);
    EXPECT_EQ(moved.move, kSuccess);
    EXPECT_EQ(moved.content, c.content);
    EXPECT_EQ(moved.reason, c.reason);
    // symlink_status does not follow links, so a link left behind would be noticed whatever it
    // points to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(from)));
    EXPECT_EQ(ReadBytes(dir / "outside"), "not a ghost");
  }
}

// The peak resident memory of this process, in bytes.
long long PeakMemory() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long long kilobytes = -1;
  // Goes through the file word by word; only the word after "VmHWM:" is read as a number, in
  // kilobytes. Without that line the result is -1024.
  while (status >> key)
    if (key == "VmHWM:" && status >> kilobytes) break;
  return kilobytes * 1024;
}

// Two limits prove the point for 1 GiB of content: peak memory may grow by less than 64 MiB, so it
// cannot be loaded whole, and the new file may take up less than 16 MiB, so the zeros cannot be
// written out.
TEST(PosixMoveRewritten, StreamsAHugeSparseGhostAndKeepsItsHoles) {
  TempDir dir;
  const std::string from = dir / "huge.grec";
  const std::string to = dir / "huge_tv_ral.grec";
  constexpr off_t kSize = off_t{1} << 30;
  {
    WriteBytes(from, "bigmap01 2 17\r\n");
    const int fd = open(from.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Writing the last 4 bytes at kSize - 4 makes the file exactly 1 GiB long and leaves a hole
    // after the 15 bytes of the first line.
    ASSERT_EQ(pwrite(fd, "end\n", 4, kSize - 4), 4);
    close(fd);
  }
  // st_blocks counts units of 512 bytes, whatever the block size. More than 1 MiB in use means
  // that the hole was filled with real blocks.
  if (Status(from).st_blocks * 512 > (1 << 20)) GTEST_SKIP() << "no sparse files here";

  // In a child process, so that its peak memory is this conversion's alone.
  EXPECT_EXIT(
      {
        const long long before = PeakMemory();
        const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
        FileSystem& files = *nativeFiles;
        FirstWordRewrite rewrite("ral");
        const RewrittenMove moved = files.MoveRewritten(from, to, rewrite);
        const long long grown = PeakMemory() - before;
        fprintf(stderr, "move %d content %d, memory grew by %lld bytes\n", moved.move.Native(),
                static_cast<int>(moved.content), grown);
        _exit(moved.move == kSuccess && moved.content == Content::kRewritten && grown < (64 << 20)
                  ? 0
                  : 1);
      },
      testing::ExitedWithCode(0), "");

  const struct stat status = Status(to);
  // "tv_ral_" adds 7 bytes and the CR 1.
  EXPECT_EQ(status.st_size, kSize + 8);  // the tag and the CR of the last line end
  EXPECT_LT(status.st_blocks * 512, 16 << 20);
  // The first line grows from 15 to 22 bytes with the tag; the last one, "end" with CR and LF,
  // takes 5.
  std::string start(22, '\0'), end(5, '\0');
  const int fd = open(to.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(pread(fd, start.data(), start.size(), 0), 22);
  EXPECT_EQ(pread(fd, end.data(), end.size(), status.st_size - 5), 5);
  close(fd);
  EXPECT_EQ(start, "bigmaptv_ral_01 2 17\r\n");
  EXPECT_EQ(end, "end\r\n");
  EXPECT_FALSE(fs::exists(from));
}

TEST(PosixMoveRewritten, KeepsTheOwnerWhenTheProgramMaySetIt) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  TempDir dir;
  WriteBytes(dir / "a.grec", "ghost");
  // The numbers need no account behind them; they only have to differ from root's, which a new
  // file would get.
  ASSERT_EQ(chown((dir / "a.grec").c_str(), 1234, 5678), 0);
  ASSERT_EQ(chmod((dir / "a.grec").c_str(), 0440), 0);
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;
  UpperCase rewrite;

  ASSERT_EQ(files.MoveRewritten(dir / "a.grec", dir / "b.grec", rewrite).move, kSuccess);
  const struct stat status = Status(dir / "b.grec");
  EXPECT_EQ(status.st_uid, 1234u);
  EXPECT_EQ(status.st_gid, 5678u);
  // 0440 with owner write added.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// Moved as it is, it would never be rewritten by a later run: it stays, whole, for one.
TEST(PosixMoveRewritten, StaysWhenTheRewrittenCopyDoesNotFit) {
  // The ghost takes 40966 bytes of the 65536, so it fits once, but a second copy beside it does
  // not.
  ScopedTmpfs volume(64 << 10);
  SKIP_UNLESS_MOUNTED(volume);
  const std::string ghost = "ghost " + std::string(40 << 10, 'x');
  WriteBytes(volume / "a.grec", ghost);
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;
  UpperCase rewrite;

  const RewrittenMove moved = files.MoveRewritten(volume / "a.grec", volume / "b.grec", rewrite);
  EXPECT_EQ(moved.move, kDiskFull);
  EXPECT_EQ(ReadBytes(volume / "a.grec"), ghost);
  // The unfinished copy must be gone too, under whatever name it was being written.
  EXPECT_EQ(ListNames(volume.Path()), std::vector<std::string>{"a.grec"});
}

TEST(PosixMoveRewritten, LeavesTheGhostWhenNoCopyFitsOnTheOtherVolume) {
  // Two mounts, so no rename can carry the file across and the move has to copy. The 1 MiB ghost
  // fits easily on the first volume and cannot fit in the 64 KiB of the second.
  ScopedTmpfs from(8 << 20), to(64 << 10);
  SKIP_UNLESS_MOUNTED(from);
  SKIP_UNLESS_MOUNTED(to);
  const std::string ghost = "ghost " + std::string(1 << 20, 'x');
  WriteBytes(from / "a.grec", ghost);
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;
  UpperCase rewrite;

  EXPECT_EQ(files.MoveRewritten(from / "a.grec", to / "b.grec", rewrite).move, kDiskFull);
  EXPECT_EQ(ReadBytes(from / "a.grec"), ghost);
  EXPECT_EQ(ListNames(to.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace korvane
