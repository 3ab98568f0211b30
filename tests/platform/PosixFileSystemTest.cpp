#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/support/LimitedChild.h"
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
  EXPECT_EQ(files.RealPath(dir / "none", real), kNotFound);
}

TEST(PosixErrorText, IsTheStrerrorText) {
  EXPECT_EQ(ErrorCode(kFileExists).Text(), std::string(strerror(EEXIST)));
  EXPECT_EQ(ErrorCode::FromSystem(EACCES).Text(), std::string(strerror(EACCES)));
}

TEST(PosixErrors, AreTheSystemCodes) {
  TempDir dir;
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  std::unique_ptr<FolderLock> lock;
  EXPECT_EQ(files->MakeFolder(dir / "a/b"), kNotFound);
  EXPECT_EQ(files->LockFolder(dir / "none", lock), kNotFound);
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
  // The size of the process's address space, in pages, is the first number of statm.
  unsigned long pages = 0;
  FILE* statm = fopen("/proc/self/statm", "r");
  ASSERT_NE(statm, nullptr);
  ASSERT_EQ(fscanf(statm, "%lu", &pages), 1);
  fclose(statm);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
  const std::uint64_t room = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + (64 << 20);
  EXPECT_EQ(test::InLimitedChild(RLIMIT_AS, room, limit.rlim_max,
                                 [&]() -> std::string {
                                   std::string bytes;
                                   const ErrorCode code =
                                       NativeFileSystem()->ReadSmallFile(path, bytes);
                                   if (code == kOutOfMemory && bytes.empty()) return "";
                                   return "read " + std::to_string(bytes.size()) + " bytes, code " +
                                          std::to_string(code.Native());
                                 }),
            "");
#endif
}

// Where the program is made, the soft limit on open files goes up to the hard one.
TEST(PosixNativeFileSystem, RaisesTheOpenFileLimitToTheHardOne) {
  EXPECT_EQ(test::InLimitedChild(RLIMIT_NOFILE, 32, 128,
                                 []() -> std::string {
                                   NativeFileSystem();
                                   rlimit limit{};
                                   getrlimit(RLIMIT_NOFILE, &limit);
                                   return limit.rlim_cur == 128
                                              ? ""
                                              : "soft limit " + std::to_string(limit.rlim_cur);
                                 }),
            "");
}

// The files a process may still open are exactly those it can open before the system refuses.
TEST(PosixFilesLeftToOpen, AreThoseThatCanBeOpened) {
  EXPECT_EQ(test::InLimitedChild(RLIMIT_NOFILE, 64, 64,
                                 []() -> std::string {
                                   const std::uint64_t left = NativeFileSystem()->FilesLeftToOpen();
                                   std::uint64_t opened = 0;
                                   while (open("/dev/null", O_RDONLY) >= 0) ++opened;
                                   if (errno == EMFILE && opened == left) return "";
                                   return "told " + std::to_string(left) + ", opened " +
                                          std::to_string(opened) + ", then " + strerror(errno);
                                 }),
            "");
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
  EXPECT_EQ(files->StateFolder(folder, true), c.code);
  EXPECT_EQ(folder, Expand(c.folder.c_str()));
  EXPECT_EQ(fs::is_directory(folder), c.code == kSuccess);
}

INSTANTIATE_TEST_SUITE_P(
    Environment, PosixStateFolderTest,
    testing::Values(
        StateCase{"StateHome", "TMP/state", "TMP", kSuccess, "TMP/state/Korvane"},
        StateCase{"Home", nullptr, "TMP", kSuccess, "TMP/.local/state/Korvane"},
        StateCase{"RelativeStateHome", "state", "TMP", kSuccess, "TMP/.local/state/Korvane"},
        StateCase{"NoHome", nullptr, nullptr, kNotFound, "~/.local/state/Korvane"},
        StateCase{"RelativeHome", nullptr, "home", kNotFound, "~/.local/state/Korvane"}),
    [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
