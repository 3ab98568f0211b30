#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Journal.h"
#include "engine/JournalHook.h"
#include "engine/Undo.h"
#include "platform/SafeMove.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/engine/Installation.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;

// Another process holding a folder's lock, as a run converting into it does, until released.
class OtherHolder {
 public:
  explicit OtherHolder(const std::string& folder) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      close(release_[1]);
      PosixFileSystem fs;
      std::unique_ptr<FolderLock> lock;
      const char locked = fs.LockFolder(folder, lock) == kSuccess ? 'y' : 'n';
      if (write(ready[1], &locked, 1) != 1) _exit(1);
      char end;
      while (read(release_[0], &end, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release_[0]);
    char locked = 'n';
    holds_ = child_ > 0 && read(ready[0], &locked, 1) == 1 && locked == 'y';
    close(ready[0]);
  }
  ~OtherHolder() { Release(); }

  bool Holds() const { return holds_; }
  void Release() {
    if (child_ <= 0) return;
    close(release_[1]);
    waitpid(child_, nullptr, 0);
    child_ = -1;
  }

 private:
  int release_[2] = {-1, -1};
  pid_t child_ = -1;
  bool holds_ = false;
};

TEST(LockedDestinationTest, ASecondRunConvertsNothingUntilTheFirstEnds) {
  PosixFileSystem fs;
  Installation at(fs);
  const std::vector<Ghost> ghosts = at.MakeMixedInstallation();
  const std::string destination = at.state.newRoot + "/system/ghosts";
  // A copy the other run is writing under its temporary name.
  const std::string temporary = at.New(".korvane-a1B2c3D4e5F6.tmp");
  WriteBytes(temporary, "bigmaptv_ral_01 2 17\r\n");
  const std::vector<std::string> before = at.AllFiles();

  OtherHolder other(destination);
  ASSERT_TRUE(other.Holds());
  at.converter.OnConvert();
  EXPECT_EQ(at.ui.calls,
            (std::vector<UiCall>{
                Confirm("Are you sure you want to convert ghosts ?\r\n\r\nYou should back up your "
                        "old ghosts before."),
                Warn("Another conversion into " + destination +
                     " is running.\r\nNo ghost was converted. Try again when it is over.")}));
  const ConversionReport& locked = at.converter.LastReport();
  EXPECT_EQ(locked.outcome, ConversionReport::Outcome::kLocked);
  EXPECT_EQ(locked.busy, destination);
  EXPECT_TRUE(locked.into);
  EXPECT_FALSE(locked.result.errors);
  EXPECT_TRUE(at.events.events.empty()) << testing::PrintToString(at.events.events);
  EXPECT_EQ(at.AllFiles(), before);
  for (const Ghost& ghost : ghosts) EXPECT_EQ(ReadBytes(ghost.oldPath), ghost.bytes);

  other.Release();
  at.ui.calls.clear();
  at.converter.OnConvert();
  EXPECT_TRUE(at.converter.LastReport().SafeToDelete()) << at.events.Problems();
  EXPECT_EQ(at.ui.calls.back().kind, UiCall::Kind::kInform);
  for (const Ghost& ghost : ghosts) {
    EXPECT_FALSE(stdfs::exists(ghost.oldPath)) << ghost.oldPath;
    EXPECT_EQ(ReadBytes(ghost.newPath), ghost.converted);
  }
  // Left by a run that has ended: the next one removes it.
  EXPECT_FALSE(stdfs::exists(temporary));
}

// Two runs out of one old installation at once, each into a new installation of its own: the
// second converts nothing, and makes nothing, while the first holds the old ghost folders.
TEST(LockedDestinationTest, ASecondRunOutOfTheSameOldFoldersConvertsNothing) {
  PosixFileSystem fs;
  Installation first(fs);
  const std::vector<Ghost> ghosts = first.MakeMixedInstallation();
  Installation second(fs);
  second.state.oldRoot = first.state.oldRoot;
  const std::string folder = first.state.oldRoot + "/ghosts_sib";

  OtherHolder other(folder);
  ASSERT_TRUE(other.Holds());
  second.converter.OnConvert();
  EXPECT_EQ(second.ui.calls.back(),
            Warn("Another conversion from " + folder +
                 " is running.\r\nNo ghost was converted. Try again when it is over."));
  EXPECT_EQ(second.converter.LastRun(), Converter::RunOutcome::kLocked);
  for (const Ghost& ghost : ghosts) EXPECT_EQ(ReadBytes(ghost.oldPath), ghost.bytes);
  // A refused run leaves no trace: not even the ghost folder it would have made.
  EXPECT_FALSE(stdfs::exists(second.state.newRoot + "/system/ghosts"));
}

// Where another run holds a lock while an undo starts, and whether the journal of the run to undo
// has any ghost yet.
struct HeldCase {
  const char* name;
  const char* folder;  // below the temporary folder
  bool entries;
};

void PrintTo(const HeldCase& held, std::ostream* out) { *out << held.name; }

class UndoWhileARunHoldsAFolder : public testing::TestWithParam<HeldCase> {};

// An undo takes the locks a run takes, old folders and new, whatever its journal holds: a run
// still going is neither undone nor marked undone.
TEST_P(UndoWhileARunHoldsAFolder, ChangesNothing) {
  PosixFileSystem fs;
  Installation at(fs);
  const std::vector<Ghost> ghosts = at.MakeMixedInstallation();
  const std::string state = at.dir / "state";
  stdfs::create_directories(PathOf(state));
  stdfs::create_directories(PathOf(at.New("")));
  JournalWriter writer;
  ASSERT_EQ(writer.Create(fs, state, {1, at.state.oldRoot, at.state.newRoot, {}, {}, {}}),
            kSuccess);
  if (GetParam().entries) {
    JournalHook hook(writer);
    std::vector<MoveJob> jobs(1);
    jobs[0].from = ghosts[1].oldPath;
    jobs[0].to = ghosts[1].newPath;
    ASSERT_EQ(MoveBatch(fs, jobs, &hook, nullptr), kSuccess);
    ASSERT_EQ(jobs[0].result.move, kSuccess);
  }
  Journal journal;
  ASSERT_EQ(ReadJournal(fs, writer.Path(), journal), kSuccess);
  const std::vector<std::string> before = at.AllFiles();

  OtherHolder other(at.dir / GetParam().folder);
  ASSERT_TRUE(other.Holds());
  const UndoResult result = UndoRun(fs, journal, false);
  EXPECT_TRUE(result.locked);
  EXPECT_FALSE(result.Complete());
  EXPECT_EQ(at.AllFiles(), before);
  ASSERT_EQ(ReadJournal(fs, writer.Path(), journal), kSuccess);
  EXPECT_FALSE(journal.undone);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, UndoWhileARunHoldsAFolder,
    testing::Values(HeldCase{"NewFolderEmptyJournal", "new/system/ghosts", false},
                    HeldCase{"OldFolderEmptyJournal", "old/ghosts_sib", false},
                    HeldCase{"OldFolder", "old/ghosts", true}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane::test
