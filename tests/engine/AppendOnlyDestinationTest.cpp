#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/PosixFileSystem.h"
#include "tests/engine/Installation.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;

// A folder that only takes new entries (chattr +a) for the life of the object: nothing in it can
// be renamed or removed. Setting it needs root and a file system that has the flag.
class ScopedAppendOnly {
 public:
  explicit ScopedAppendOnly(const std::string& folder)
      : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    int flags = 0;
    if (fd_ < 0 || ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) {
      whyNot_ = strerror(errno);
      return;
    }
    flags |= FS_APPEND_FL;
    if (ioctl(fd_, FS_IOC_SETFLAGS, &flags) != 0) {
      whyNot_ = strerror(errno);
      return;
    }
    set_ = true;
  }
  ~ScopedAppendOnly() {
    int flags = 0;
    if (set_ && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_APPEND_FL;
      if (ioctl(fd_, FS_IOC_SETFLAGS, &flags) != 0) ADD_FAILURE() << "cannot clear the flag";
    }
    if (fd_ >= 0) close(fd_);
  }
  ScopedAppendOnly(const ScopedAppendOnly&) = delete;
  ScopedAppendOnly& operator=(const ScopedAppendOnly&) = delete;

  bool Set() const { return set_; }
  const std::string& WhyNot() const { return whyNot_; }

 private:
  int fd_;
  bool set_ = false;
  std::string whyNot_;
};

// A copy is written and linked in without ever being renamed or removed in the destination.
TEST(AppendOnlyDestinationTest, ConvertsEveryGhostAndLeavesNoTemporaryFile) {
  PosixFileSystem fs;
  Installation at(fs);
  const std::vector<Ghost> ghosts = at.MakeMixedInstallation();
  stdfs::create_directories(at.New(""));
  ScopedAppendOnly appendOnly(at.New(""));
  if (!appendOnly.Set())
    GTEST_SKIP() << "cannot make a folder append-only: " << appendOnly.WhyNot();

  at.converter.OnConvert();
  EXPECT_TRUE(at.converter.LastReport().SafeToDelete()) << at.events.Problems();
  std::vector<std::string> expected;
  for (const Ghost& ghost : ghosts) {
    EXPECT_FALSE(stdfs::exists(ghost.oldPath)) << ghost.oldPath;
    EXPECT_EQ(ReadBytes(ghost.newPath), ghost.converted);
    expected.push_back(stdfs::path(ghost.newPath).filename().string());
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListNames(at.New("")), expected);
}

}  // namespace
}  // namespace korvane::test
