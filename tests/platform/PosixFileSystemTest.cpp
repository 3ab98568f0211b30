#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>
#include <memory>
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
  EXPECT_EQ(files.ErrorText(EEXIST), std::string(strerror(EEXIST)) + "\r\n");
}

TEST(PosixErrors, AreTheSystemCodes) {
  TempDir dir;
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  std::unique_ptr<FolderLock> lock;
  EXPECT_EQ(files->MakeFolder(dir / "a/b"), ENOENT);
  EXPECT_EQ(files->LockFolder(dir / "none", lock), ENOENT);
}

}  // namespace
}  // namespace korvane
