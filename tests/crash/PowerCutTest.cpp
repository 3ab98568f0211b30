#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/crash/Conversion.h"
#include "tests/crash/ExternalTool.h"
#include "tests/crash/GhostChecks.h"
#include "tests/crash/GhostInstallation.h"
#include "tests/crash/LoopMount.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kVolumeBytes = 96u << 20;
constexpr int kGhosts = 400;
constexpr std::size_t kShownProblems = 10;

// Writes back everything the volume holding `path` keeps in memory.
bool SyncVolume(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = syncfs(fd) == 0;
  close(fd);
  return synced;
}

// A conversion on an ext4 volume whose image is copied a few seconds after the run, without a sync,
// as the disk would be found after a power cut: the journal has committed the run's renames by
// then, but data that the run never flushed may still be in memory only.
TEST(PowerCutTest, NoGhostIsLostWhenThePowerFailsSecondsAfterTheRun) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting an ext4 image through a loop device needs root";
  TempDir dir;
  const std::string log = dir / "tools.log";
  const std::string image = dir / "volume.img";
  std::ofstream(image).close();
  fs::resize_file(image, kVolumeBytes);
  // Inode tables and journal written now, so that nothing writes to the volume in the background.
  if (const int code = RunTool(
          {"mkfs.ext4", "-q", "-F", "-E", "lazy_itable_init=0,lazy_journal_init=0", image}, log);
      code != 0)
    GTEST_SKIP() << "cannot make an ext4 volume (mkfs.ext4 exit code " << code
                 << "): " << ReadBytes(log);
  fs::create_directory(dir / "live");
  // Commits every second; no early flush of a file renamed over another.
  LoopMount live(image, dir / "live", "commit=1,noauto_da_alloc", log);
  if (!live.Mounted()) GTEST_SKIP() << live.WhyNot() << ": " << ReadBytes(log);

  const std::vector<OldFile> files = ManyGhosts(kGhosts);
  const GhostInstallation before = MakeInstallation(files, dir / "live/old", dir / "live/new");
  // Only what the run writes is at stake: the installation is on the disk before it starts.
  ASSERT_TRUE(SyncVolume(before.oldRoot));
  Convert(before.oldRoot, before.newRoot);
  std::this_thread::sleep_for(std::chrono::seconds(3));

  const std::string copy = dir / "after-power-cut.img";
  ASSERT_EQ(RunTool({"cp", "--sparse=always", image, copy}, log), 0) << ReadBytes(log);
  ASSERT_TRUE(live.Unmount());
  // 1 and 2: errors found and corrected, which a power cut may leave.
  const int repaired = RunTool({"e2fsck", "-fy", copy}, log);
  if (repaired == 127) GTEST_SKIP() << "e2fsck cannot be run";
  ASSERT_GE(repaired, 0);
  ASSERT_LE(repaired, 2) << ReadBytes(log);
  fs::create_directory(dir / "after");
  LoopMount after(copy, dir / "after", "ro", log);
  ASSERT_TRUE(after.Mounted()) << after.WhyNot() << ": " << ReadBytes(log);

  const GhostInstallation found = Plan(files, dir / "after/old", dir / "after/new");
  const std::vector<std::string> problems = GhostProblems(found, Whole::kEitherPlace);
  std::string shown;
  for (std::size_t i = 0; i < problems.size() && i < kShownProblems; ++i)
    shown += "  " + problems[i] + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " of " << found.ghosts.size()
                                << " ghosts lost or damaged by the power cut, among them:\n"
                                << shown;
}

}  // namespace
}  // namespace korvane::test
