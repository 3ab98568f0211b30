#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "platform/NativeFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteBytes;

#ifdef SYS_renameat2

// From here on, renameat2 with flags fails with EINVAL in this process, as it does on a kernel or
// file system that cannot refuse a replacement by itself. True when the filter is in place.
bool RefuseRenameFlags() {
  constexpr unsigned kFlagsLowWord = offsetof(seccomp_data, args) + 4 * sizeof(__u64) +
                                     (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0 : 4);
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlagsLowWord),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Runs in a child process: reports the first unexpected outcome and exits with 1, or exits with 0.
void MoveWithoutRenameFlags(const TempDir& dir) {
  auto fail = [](const char* what) {
    fprintf(stderr, "%s\n", what);
    _exit(1);
  };
  if (!RefuseRenameFlags()) fail("cannot install the system-call filter");
  if (renameat2(AT_FDCWD, "x", AT_FDCWD, "y", RENAME_NOREPLACE) == 0 || errno != EINVAL)
    fail("the filter lets renameat2 through");

  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;
  if (files.Move(dir / "a.grec", dir / "moved.grec") != kSuccess) fail("file not moved");
  if (fs::exists(dir / "a.grec") || !fs::is_regular_file(dir / "moved.grec"))
    fail("file not in its new place");
  if (files.Move(dir / "b.grec", dir / "moved.grec") != EEXIST) fail("file replaced");
  if (!fs::exists(dir / "b.grec")) fail("refused source gone");
  if (files.Move(dir / "link.grec", dir / "moved-link.grec") != kSuccess ||
      !fs::is_symlink(dir / "moved-link.grec"))
    fail("link not moved as a link");
  if (files.Move(dir / "folder.grec", dir / "moved-folder.grec") != kSuccess ||
      !fs::exists(dir / "moved-folder.grec/inside"))
    fail("folder not moved");
  if (files.Move(dir / "moved-folder.grec", dir / "empty") != EEXIST) fail("folder replaced");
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

}  // namespace
}  // namespace korvane
