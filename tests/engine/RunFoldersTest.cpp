#include "engine/RunFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/NativeFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;

// Checked before every batch: a folder that stays must never stop a run, however its path is
// written, and one swapped for another folder must.
TEST(RunFolders, TellsOnlyAFolderReplacedSinceTheStart) {
  TempDir dir;
  stdfs::create_directories(PathOf(dir / "old/ghosts"));
  stdfs::create_directories(PathOf(dir / "new/system/ghosts"));
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  // A root typed with a separator at its end gives its folders a doubled one.
  RunFolders run(*files, {dir / "old/ghosts", dir / "new//system/ghosts"});
  EXPECT_EQ(run.Changed(), std::nullopt);
  EXPECT_EQ(run.Changed(), std::nullopt);

  stdfs::rename(PathOf(dir / "old/ghosts"), PathOf(dir / "old/ghosts.kept"));
  stdfs::create_directory(PathOf(dir / "old/ghosts"));
  EXPECT_EQ(run.Changed(), dir / "old/ghosts");
}

}  // namespace
}  // namespace korvane::test
