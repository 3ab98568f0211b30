/*
 * Tests Move between two mounted filesystems, where a rename is impossible and the file has to be
 * copied and its source then deleted. Each test fills a source volume, moves one entry, and lists
 * or reads both sides afterwards. The rule behind the failure cases is that the source stays as it
 * was and the target volume gains nothing, not even a partial file. Tests skip where a tmpfs
 * cannot be mounted.
 */
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/support/RecordedMove.h"
#include "tests/support/ScopedTmpfs.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::ListNames;
using test::ReadBytes;
using test::ScopedTmpfs;
using test::TempDir;
using test::WriteBytes;

constexpr std::size_t kRoomy = 8 << 20;
// 64 KiB, a sixteenth of the 1 MiB ghost that the out-of-space test moves.
constexpr std::size_t kTiny = 64 << 10;

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave only the helper and the test would go on.
#define SKIP_UNLESS_MOUNTED(volume) \
  if (!(volume).Mounted()) GTEST_SKIP() << (volume).WhyNot()

// The pattern repeats every 26 bytes, which does not divide a block size such as 4096 (remainder
// 14), so a block copied twice or to the wrong place shows up in the comparison.
std::string Ghost(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
  return bytes;
}

// Uses lstat, so a link is described itself and not its target. A failure is recorded but does not
// stop the test; the caller then gets a zeroed struct.
struct stat Status(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

TEST(MoveAcrossVolumes, CopiesContentAndPermissionsThenRemovesTheSource) {
  ScopedTmpfs from(kRoomy), to(kRoomy);
  SKIP_UNLESS_MOUNTED(from);
  SKIP_UNLESS_MOUNTED(to);
  // 300000 bytes are 73 blocks of 4096 and 992 bytes more, so the copy also has to get a partial
  // last block right.
  std::string ghost = Ghost(300000);
  WriteBytes(from / "a.grec", ghost);
  // The usual umasks give a new file 0644 or 0600, so 0604 on the copy points to the source's own
  // mode.
  ASSERT_EQ(chmod((from / "a.grec").c_str(), 0604), 0);
  // Has to be read before the move, which deletes the source.
  struct stat before = Status(from / "a.grec");
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;

  EXPECT_EQ(files.Move(from / "a.grec", to / "b.grec"), kSuccess);
  EXPECT_EQ(ListNames(from.Path()), std::vector<std::string>{});
  EXPECT_EQ(ListNames(to.Path()), std::vector<std::string>{"b.grec"});
  EXPECT_EQ(ReadBytes(to / "b.grec"), ghost);
  struct stat after = Status(to / "b.grec");
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  // The copy is made moments after the source, so equal seconds could be chance; the nanoseconds
  // tell a kept time from a fresh one.
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// Marks a file immutable for the life of the object: even root cannot delete it.
class Immutable {
 public:
  explicit Immutable(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    // Setting the flag needs a privilege and a filesystem that supports it, so failure is an
    // expected outcome that callers check with Set().
    set_ = fd_ >= 0 && ChangeFlag(true);
  }
  ~Immutable() {
    // The flag has to be cleared while the descriptor is open, and before the folder is cleaned
    // up, since an immutable file cannot be deleted. Declaring the object after its TempDir gives
    // that order.
    if (set_) ChangeFlag(false);
    if (fd_ >= 0) close(fd_);
  }
  bool Set() const { return set_; }

 private:
  // Reads the current flags first and changes one bit, so the file's other flags stay as they are.
  bool ChangeFlag(bool on) {
    int flags = 0;
    if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return false;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    return ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
  }

  int fd_;
  bool set_ = false;
};

TEST(MoveAcrossVolumes, TakesTheCopyBackWhenTheSourceCannotBeDeleted) {
  // The source needs a filesystem with the immutable flag, which tmpfs lacks on older kernels. The
  // freshly mounted tmpfs is another volume in any case.
  TempDir from;
  ScopedTmpfs to(kRoomy);
  SKIP_UNLESS_MOUNTED(to);
  WriteBytes(from / "a.grec", "ghost");
  Immutable locked(from / "a.grec");
  if (!locked.Set()) GTEST_SKIP() << "cannot make a file immutable here";
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;

  // The copy is already in place when deleting the source fails with EPERM, so Move has to remove
  // it again and return the error of the deletion.
  EXPECT_EQ(files.Move(from / "a.grec", to / "b.grec"), ErrorCode::FromSystem(EPERM));
  EXPECT_EQ(ReadBytes(from / "a.grec"), "ghost");
  EXPECT_EQ(ListNames(to.Path()), std::vector<std::string>{});
}

TEST(MoveAcrossVolumes, MovesASymbolicLinkAsALink) {
  ScopedTmpfs from(kRoomy), to(kRoomy);
  SKIP_UNLESS_MOUNTED(from);
  SKIP_UNLESS_MOUNTED(to);
  // The test does not create the link's target, so a move that followed the link would find
  // nothing to copy. The relative text has to arrive unchanged.
  fs::create_symlink("../somewhere/else", from / "a.grec");
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;

  EXPECT_EQ(files.Move(from / "a.grec", to / "b.grec"), kSuccess);
  EXPECT_EQ(ListNames(from.Path()), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_symlink(to / "b.grec"));
  EXPECT_EQ(fs::read_symlink(to / "b.grec"), "../somewhere/else");
}

TEST(MoveAcrossVolumes, NeverReplacesAnExistingFile) {
  ScopedTmpfs from(kRoomy), to(kRoomy);
  SKIP_UNLESS_MOUNTED(from);
  SKIP_UNLESS_MOUNTED(to);
  WriteBytes(from / "a.grec", "source");
  WriteBytes(to / "b.grec", "target");
  fs::create_symlink("anywhere", from / "link.grec");
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;

  EXPECT_EQ(files.Move(from / "a.grec", to / "b.grec"), kFileExists);
  // A link is created by its own system call and not by copying bytes, so its refusal is checked
  // separately.
  EXPECT_EQ(files.Move(from / "link.grec", to / "b.grec"), kFileExists);
  EXPECT_EQ(ReadBytes(from / "a.grec"), "source");
  EXPECT_TRUE(fs::is_symlink(from / "link.grec"));
  EXPECT_EQ(ReadBytes(to / "b.grec"), "target");
  EXPECT_EQ(ListNames(to.Path()), std::vector<std::string>{"b.grec"});
}

TEST(MoveAcrossVolumes, LeavesTheSourceAndNoCopyWhenTheTargetRunsOutOfSpace) {
  ScopedTmpfs from(kRoomy), to(kTiny);
  SKIP_UNLESS_MOUNTED(from);
  SKIP_UNLESS_MOUNTED(to);
  std::string ghost = Ghost(1 << 20);
  WriteBytes(from / "a.grec", ghost);
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;

  EXPECT_EQ(files.Move(from / "a.grec", to / "b.grec"), kDiskFull);
  EXPECT_EQ(ReadBytes(from / "a.grec"), ghost);
  // The whole volume is listed, so a partial file under some temporary name would be noticed too.
  EXPECT_EQ(ListNames(to.Path()), std::vector<std::string>{});
}

TEST(MoveAcrossVolumes, RefusesAFolder) {
  ScopedTmpfs from(kRoomy), to(kRoomy);
  SKIP_UNLESS_MOUNTED(from);
  SKIP_UNLESS_MOUNTED(to);
  WriteBytes(from / "a.grec/inside", "x");
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;

  // Folders are not copied across volumes: the caller gets kCrossVolume, and both sides stay
  // unchanged.
  EXPECT_EQ(files.Move(from / "a.grec", to / "b.grec"), kCrossVolume);
  EXPECT_EQ(ListNames(from / "a.grec"), std::vector<std::string>{"inside"});
  EXPECT_EQ(ListNames(to.Path()), std::vector<std::string>{});
}

// A copy that got its name but whose source was not yet deleted: a move that its records hold
// completes; a move of its own keeps none, and keeps both.
TEST(MoveAcrossVolumes, CompletesAMoveCutShortOnlyWhereItIsRecorded) {
  ScopedTmpfs from(kRoomy), to(kRoomy);
  SKIP_UNLESS_MOUNTED(from);
  SKIP_UNLESS_MOUNTED(to);
  WriteBytes(from / "a.grec", "ghost");
  WriteBytes(to / "b.grec", "ghost");
  fs::create_symlink("anywhere", from / "link.grec");
  fs::create_symlink("anywhere", to / "link.grec");
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;

  // The plain moves have to come first, because the recorded ones below delete the sources that
  // both halves of the test use.
  EXPECT_EQ(files.Move(from / "a.grec", to / "b.grec"), kFileExists);
  EXPECT_EQ(files.Move(from / "link.grec", to / "link.grec"), kFileExists);
  EXPECT_EQ(ListNames(from.Path()), (std::vector<std::string>{"a.grec", "link.grec"}));
  EXPECT_EQ(test::MoveRecorded(files, from / "a.grec", to / "b.grec").move, kSuccess);
  EXPECT_EQ(test::MoveRecorded(files, from / "link.grec", to / "link.grec").move, kSuccess);
  EXPECT_EQ(ListNames(from.Path()), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(to / "b.grec"), "ghost");
}

}  // namespace
}  // namespace korvane
