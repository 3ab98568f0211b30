#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/Journal.h"
#include "engine/Undo.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/crash/Conversion.h"
#include "tests/crash/GhostChecks.h"
#include "tests/crash/GhostInstallation.h"
#include "tests/support/ExternalTool.h"
#include "tests/support/LoopMount.h"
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

std::string Shown(const std::vector<std::string>& problems) {
  std::string shown;
  for (std::size_t i = 0; i < problems.size() && i < kShownProblems; ++i)
    shown += "  " + problems[i] + "\n";
  return shown;
}

// An ext4 volume mounted at dir/live, whose image is copied a few seconds after a run, without a
// sync, as the disk would be found after a power cut: the journal has committed the run's renames
// by then, but data that the run never flushed may still be in memory only.
class PowerCutTest : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting an ext4 image through a loop device needs root";
    std::ofstream(image).close();
    fs::resize_file(image, kVolumeBytes);
    // Inode tables and journal written now, so that nothing writes to the volume in the
    // background.
    if (const int code = RunTool(
            {"mkfs.ext4", "-q", "-F", "-E", "lazy_itable_init=0,lazy_journal_init=0", image}, log);
        code != 0)
      GTEST_SKIP() << "cannot make an ext4 volume (mkfs.ext4 exit code " << code
                   << "): " << ReadBytes(log);
    fs::create_directory(dir / "live");
    // Commits every second; no early flush of a file renamed over another.
    live = std::make_unique<LoopMount>(image, dir / "live", "commit=1,noauto_da_alloc", log);
    if (!live->Mounted()) GTEST_SKIP() << live->WhyNot() << ": " << ReadBytes(log);
    installation = MakeInstallation(files, dir / "live/old", dir / "live/new");
    // Only what the run writes is at stake: the installation is on the disk before it starts.
    ASSERT_TRUE(SyncVolume(installation.oldRoot));
  }

  // The volume as the power cut leaves it, repaired as the next start would, mounted at
  // dir/after; the installation as found there.
  GhostInstallation CutPower() {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::string copy = dir / "after-power-cut.img";
    EXPECT_EQ(RunTool({"cp", "--sparse=always", image, copy}, log), 0) << ReadBytes(log);
    EXPECT_TRUE(live->Unmount());
    // 1 and 2: errors found and corrected, which a power cut may leave.
    const int repaired = RunTool({"e2fsck", "-fy", copy}, log);
    EXPECT_GE(repaired, 0);
    EXPECT_LE(repaired, 2) << ReadBytes(log);
    fs::create_directory(dir / "after");
    after = std::make_unique<LoopMount>(copy, dir / "after", "", log);
    EXPECT_TRUE(after->Mounted()) << after->WhyNot() << ": " << ReadBytes(log);
    return Plan(files, dir / "after/old", dir / "after/new");
  }

  TempDir dir;
  const std::string log = dir / "tools.log";
  const std::string image = dir / "volume.img";
  const std::vector<OldFile> files = ManyGhosts(kGhosts);
  GhostInstallation installation;
  std::unique_ptr<LoopMount> live, after;
};

TEST_F(PowerCutTest, NoGhostIsLostWhenThePowerFailsSecondsAfterTheRun) {
  Convert(installation.oldRoot, installation.newRoot);
  const GhostInstallation found = CutPower();
  const std::vector<std::string> problems = GhostProblems(found, Whole::kEitherPlace);
  EXPECT_TRUE(problems.empty()) << problems.size() << " of " << found.ghosts.size()
                                << " ghosts lost or damaged by the power cut, among them:\n"
                                << Shown(problems);
}

// The same cut seconds after an undo, its journal on the same volume: every ghost is whole in
// one place or the other, and the undo run again on the repaired volume puts every one back.
TEST_F(PowerCutTest, NoGhostIsLostWhenThePowerFailsSecondsAfterAnUndo) {
  setenv("XDG_STATE_HOME", (dir / "live/state").c_str(), 1);
  const std::string journalPath = ConvertWithJournal(installation.oldRoot, installation.newRoot);
  unsetenv("XDG_STATE_HOME");
  ASSERT_FALSE(journalPath.empty());
  ASSERT_TRUE(SyncVolume(installation.oldRoot));
  PosixFileSystem fs;
  Journal journal;
  ASSERT_EQ(ReadJournal(fs, journalPath, journal), kSuccess);
  ASSERT_TRUE(UndoRun(fs, journal, false).Complete());

  const GhostInstallation found = CutPower();
  std::vector<std::string> problems = GhostProblems(found, Whole::kEitherPlace);
  EXPECT_TRUE(problems.empty()) << problems.size() << " of " << found.ghosts.size()
                                << " ghosts lost or damaged by the power cut, among them:\n"
                                << Shown(problems);
  // The journal is where the volume is mounted now, and so are the installations.
  Journal again;
  ASSERT_EQ(ReadJournal(fs, (dir / "after") + journalPath.substr((dir / "live").size()), again),
            kSuccess);
  RelocateJournal(again, found.oldRoot, found.newRoot);
  EXPECT_TRUE(UndoRun(fs, again, false).Complete());
  problems = NotBack(found, files);
  EXPECT_TRUE(problems.empty()) << problems.size() << " of " << found.ghosts.size()
                                << " ghosts not back after the undo was run again:\n"
                                << Shown(problems);
}

}  // namespace
}  // namespace korvane::test
