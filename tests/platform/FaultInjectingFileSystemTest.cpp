/*
 * Checks that a file system wrapped for tests fails the chosen call of an operation, passes the
 * others through to the real one and counts them all.
 */
#include "tests/support/FaultInjectingFileSystem.h"

#include <errno.h>
#include <gtest/gtest.h>

#include "platform/NativeFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

using test::FaultInjectingFileSystem;
using Op = test::FaultInjectingFileSystem::Op;
using test::ListNames;
using test::TempDir;
using test::WriteBytes;

TEST(FaultInjectingFileSystem, FailsOnlyTheChosenCallAndLeavesTheFilesAlone) {
  TempDir dir;
  WriteBytes(dir / "a", "A");
  WriteBytes(dir / "b", "B");
  const std::unique_ptr<FileSystem> nativeReal = NativeFileSystem();
  FileSystem& real = *nativeReal;
  FaultInjectingFileSystem fs(real);
  fs.FailNth(Op::kRename, 2, kDiskFull);
  fs.FailNth(Op::kFind, 2, kInputOutput);

  std::vector<FoundFile> found;
  EXPECT_EQ(fs.Find(dir / "*", found), kSuccess);
  EXPECT_EQ(found.size(), 2u);
  // found still holds the two files from the first call; a failed Find has to empty it.
  EXPECT_EQ(fs.Find(dir / "*", found), kInputOutput);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(fs.Move(dir / "a", dir / "a2"), kSuccess);
  EXPECT_EQ(fs.Move(dir / "b", dir / "b2"), kDiskFull);
  // The failed second move left b where it was, so the third can still move it; the failed one is
  // counted too, which makes three renames.
  EXPECT_EQ(fs.Move(dir / "b", dir / "b3"), kSuccess);

  EXPECT_EQ(ListNames(dir.Path()), (std::vector<std::string>{"a2", "b3"}));
  EXPECT_EQ(fs.Calls(Op::kFind), 2);
  EXPECT_EQ(fs.Calls(Op::kRename), 3);
  EXPECT_EQ(fs.Calls(Op::kCreateCopy), 0);
}

}  // namespace
}  // namespace korvane
