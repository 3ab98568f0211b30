#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/RunHistory.h"
#include "engine/Undo.h"
#include "platform/NativeFileSystem.h"
#include "tests/engine/Installation.h"
#include "tests/support/LimitedChild.h"
#include "tests/support/ScopedTmpfs.h"

namespace korvane::test {
namespace {

constexpr int kGhosts = 600;
// What an administrator may leave a user, and the program cannot raise.
constexpr std::uint64_t kFiles = 64;

std::string Title(int ghost) {
  char title[16];
  std::snprintf(title, sizeof title, "map%03d", ghost);
  return title;
}

// What went wrong in a run, as its events tell it; empty when its report calls the old folders
// safe to delete.
std::string Failures(const Installation& at) {
  if (at.converter.LastReport().SafeToDelete()) return "";
  return "the old folders are not safe to delete\n" + at.events.Problems();
}

// A run and its undo in processes that may open only a few files, far fewer than a batch of
// ghosts takes by default: batches are sized by what is left, and no ghost fails for want of
// a file.
class FewFilesTest : public testing::Test {
 protected:
  FewFilesTest() {
    const char* saved = getenv("XDG_STATE_HOME");
    if (saved != nullptr) stateHome_ = saved;
    setenv("XDG_STATE_HOME", (at.dir / "state").c_str(), 1);
    at.converter.WriteJournals(true);
  }
  ~FewFilesTest() override {
    stateHome_ ? setenv("XDG_STATE_HOME", stateHome_->c_str(), 1) : unsetenv("XDG_STATE_HOME");
  }

  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  Installation at{fs};

 private:
  std::optional<std::string> stateHome_;
};

TEST_F(FewFilesTest, EveryGhostIsRewrittenAndGoesBack) {
  for (int ghost = 0; ghost < kGhosts; ++ghost)
    WriteBytes(at.Old("ghosts", Title(ghost) + ".grec"), "ab " + std::to_string(ghost) + "\n");

  EXPECT_EQ(InLimitedChild(RLIMIT_NOFILE, kFiles, kFiles,
                           [&]() -> std::string {
                             at.converter.OnConvert();
                             return Failures(at);
                           }),
            "");
  for (int ghost = 0; ghost < kGhosts; ++ghost)
    ASSERT_EQ(ReadBytes(at.New(Title(ghost) + "_tv_ral.grec")),
              "tv_ral_ab " + std::to_string(ghost) + "\r\n");
  EXPECT_TRUE(ListNames(at.Old("ghosts", "")).empty());

  EXPECT_EQ(InLimitedChild(RLIMIT_NOFILE, kFiles, kFiles,
                           [&]() -> std::string {
                             std::vector<Journal> runs;
                             ReadHistory(fs, runs);
                             const Journal* run =
                                 LastRunOf(runs, at.state.oldRoot, at.state.newRoot);
                             if (run == nullptr) return "no run to undo";
                             const UndoResult result = UndoRun(fs, *run, false);
                             std::string account;
                             for (const UndoneGhost& ghost : result.ghosts)
                               if (ghost.outcome != UndoneGhost::Outcome::kRestored)
                                 account += ghost.from + ": " + ghost.error.Text() + "\n";
                             return result.Complete() ? "" : "not complete\n" + account;
                           }),
            "");
  for (int ghost = 0; ghost < kGhosts; ++ghost)
    ASSERT_EQ(ReadBytes(at.Old("ghosts", Title(ghost) + ".grec")),
              "ab " + std::to_string(ghost) + "\n");
}

// A batch's new copies must all fit on the disk beside the ghosts they copy: large .grec ghosts
// on a volume with room for far fewer than all of their copies still all convert.
TEST(LittleRoomTest, EveryLargeGhostConverts) {
  ScopedTmpfs volume(128u << 20);
  if (!volume.Mounted()) GTEST_SKIP() << volume.WhyNot();
  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  Installation at(*fs);
  at.state.oldRoot = volume / "old";
  at.state.newRoot = volume / "new";
  std::filesystem::create_directories(volume / "new/system/ghosts");
  // 80 MiB of ghosts, 48 MiB of room.
  const std::string filler(4u << 20, 'x');
  for (int i = 10; i < 30; ++i)
    WriteBytes(at.Old("ghosts", "map" + std::to_string(i) + ".grec"),
               "map" + std::to_string(i) + " 2\n" + filler);
  at.converter.OnConvert();
  EXPECT_EQ(Failures(at), "");
  for (int i = 10; i < 30; ++i)
    EXPECT_EQ(ReadBytes(at.New("map" + std::to_string(i) + "_tv_ral.grec")).substr(0, 15),
              "maptv_ral_" + std::to_string(i) + " 2\r");
}

}  // namespace
}  // namespace korvane::test
