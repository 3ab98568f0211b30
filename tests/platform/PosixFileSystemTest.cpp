#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(PosixRealPath, FollowsLinksAndDropsDots) {
  TempDir dir;
  fs::create_directories(dir / "a/b");
  fs::create_directory_symlink(dir / "a/b", dir / "link");
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;
  std::string real;

  ASSERT_EQ(files.RealPath(dir / "link/../b/.", real), kSuccess);
  EXPECT_EQ(real, fs::canonical(dir / "a/b").string());
  EXPECT_EQ(files.RealPath(dir / "none", real), ENOENT);
}

TEST(PosixErrorText, IsTheStrerrorText) {
  const std::unique_ptr<FileSystem> nativeFiles = NativeFileSystem();
  FileSystem& files = *nativeFiles;
  EXPECT_EQ(files.ErrorText(EEXIST), std::string(strerror(EEXIST)));
}

TEST(PosixErrors, AreTheSystemCodes) {
  TempDir dir;
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  std::unique_ptr<FolderLock> lock;
  EXPECT_EQ(files->MakeFolder(dir / "a/b"), ENOENT);
  EXPECT_EQ(files->LockFolder(dir / "none", lock), ENOENT);
}

// A sparse file of the given size: its bytes are a hole, and take no room.
std::string SparseFile(const TempDir& dir, std::uint64_t size) {
  const std::string path = dir / "sparse";
  test::WriteBytes(path, "");
  fs::resize_file(path, size);
  return path;
}

// A file larger than any journal is refused unread, with nothing held of it.
TEST(PosixReadSmallFile, RefusesAFileLargerThanTheLimit) {
  TempDir dir;
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  std::string bytes = "left from before";
  EXPECT_EQ(files->ReadSmallFile(SparseFile(dir, kSmallFileLimit + 1), bytes), kTooLarge);
  EXPECT_EQ(bytes, "");
}

// Memory that cannot be had for a file within the limit is an error, not an exception: the
// process may map only a little more than it has, and the file is larger than that.
TEST(PosixReadSmallFile, ReportsMemoryThatCannotBeHad) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run with its address space limited";
#else
  TempDir dir;
  const std::string path = SparseFile(dir, 512 << 20);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The size of the process's address space, in pages, is the first number of statm.
    unsigned long pages = 0;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (statm == nullptr || fscanf(statm, "%lu", &pages) != 1) _exit(2);
    fclose(statm);
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    limit.rlim_cur = pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) + (64 << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    const std::unique_ptr<FileSystem> files = NativeFileSystem();
    std::string bytes;
    _exit(files->ReadSmallFile(path, bytes) == kOutOfMemory && bytes.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

// The folder of the journals, with XDG_STATE_HOME and HOME as the case sets them (null: unset);
// both are put back afterwards.
struct StateCase {
  const char* name;
  const char* state;  // "TMP" stands for a temporary folder
  const char* home;
  ErrorCode code;
  std::string folder;  // "TMP" as above
};

void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

class PosixStateFolderTest : public testing::TestWithParam<StateCase> {
 protected:
  ~PosixStateFolderTest() override {
    Restore("XDG_STATE_HOME", state_);
    Restore("HOME", home_);
  }

  static std::optional<std::string> Saved(const char* name) {
    const char* value = getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  std::string Expand(const char* text) const {
    const std::string value = text;
    return value.starts_with("TMP") ? dir_.Path() + value.substr(3) : value;
  }
  void Set(const char* name, const char* value) {
    if (value)
      setenv(name, Expand(value).c_str(), 1);
    else
      unsetenv(name);
  }

  TempDir dir_;

 private:
  const std::optional<std::string> state_ = Saved("XDG_STATE_HOME");
  const std::optional<std::string> home_ = Saved("HOME");
};

TEST_P(PosixStateFolderTest, IsMadeOrNamed) {
  const StateCase& c = GetParam();
  Set("XDG_STATE_HOME", c.state);
  Set("HOME", c.home);
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  std::string folder;
  EXPECT_EQ(files->StateFolder(folder), c.code);
  EXPECT_EQ(folder, Expand(c.folder.c_str()));
  EXPECT_EQ(fs::is_directory(folder), c.code == kSuccess);
}

INSTANTIATE_TEST_SUITE_P(
    Environment, PosixStateFolderTest,
    testing::Values(StateCase{"StateHome", "TMP/state", "TMP", kSuccess, "TMP/state/Korvane"},
                    StateCase{"Home", nullptr, "TMP", kSuccess, "TMP/.local/state/Korvane"},
                    StateCase{"RelativeStateHome", "state", "TMP", kSuccess,
                              "TMP/.local/state/Korvane"},
                    StateCase{"NoHome", nullptr, nullptr, ENOENT, "~/.local/state/Korvane"},
                    StateCase{"RelativeHome", nullptr, "home", ENOENT, "~/.local/state/Korvane"}),
    [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
