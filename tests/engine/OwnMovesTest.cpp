#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/Journal.h"
#include "engine/Preview.h"
#include "engine/RunHistory.h"
#include "engine/Undo.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/engine/Installation.h"
#include "tests/support/FaultInjectingFileSystem.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;
using Outcome = UndoneGhost::Outcome;

// Runs journaled in the test's own state folder. A file under a ghost's new name is the run's own
// only when a journal records that very move: these tests put files with exactly the converted
// bytes there in every other way.
class OwnMovesTest : public testing::Test {
 protected:
  OwnMovesTest() {
    setenv("XDG_STATE_HOME", (at.dir / "state").c_str(), 1);
    at.converter.WriteJournals(true);
  }
  ~OwnMovesTest() override { unsetenv("XDG_STATE_HOME"); }

  // A copy of the old installation, its files' times kept, as a backup made with cp -a holds it.
  std::string CopyOfOld(const std::string& name) {
    const stdfs::path copy = PathOf(at.dir / name);
    stdfs::copy(PathOf(at.state.oldRoot), copy, stdfs::copy_options::recursive);
    for (const auto& entry : stdfs::recursive_directory_iterator(PathOf(at.state.oldRoot)))
      stdfs::last_write_time(copy / stdfs::relative(entry.path(), PathOf(at.state.oldRoot)),
                             entry.last_write_time());
    return copy.string();
  }

  // Converts from oldRoot; the run's journal, if it wrote one.
  std::string ConvertFrom(const std::string& oldRoot) {
    at.state.oldRoot = oldRoot;
    at.events.events.clear();
    at.converter.OnConvert();
    return at.converter.LastJournal();
  }

  // Each ghost of ghosts, moved from old into the new name, is reported as "File exists" by the
  // dry run and the run, and stays where it was.
  void ExpectEveryNameTaken(const std::vector<Ghost>& ghosts, const std::string& from,
                            const std::string& old) {
    std::vector<std::string> refused;
    PreviewConversion(fs, from, at.state.newRoot, PreviewLocks::kHold,
                      [&](const Preview&, const PlannedGhost& ghost) {
                        EXPECT_FALSE(ghost.completes) << ghost.from;
                        if (ghost.refused == kFileExists) refused.push_back(ghost.from);
                      });
    EXPECT_EQ(refused.size(), ghosts.size());
    ConvertFrom(from);
    for (const Ghost& ghost : ghosts) {
      const std::string path = from + ghost.oldPath.substr(old.size());
      const RunEvent* failed = at.events.About(RunEvent::Kind::kGhostFailed, path);
      ASSERT_NE(failed, nullptr) << path << testing::PrintToString(at.events.events);
      EXPECT_EQ(failed->code, kFileExists);
      EXPECT_EQ(ReadBytes(path), ghost.bytes);
      EXPECT_EQ(ReadBytes(ghost.newPath), ghost.converted);
    }
    EXPECT_FALSE(at.converter.LastReport().SafeToDelete());
  }

  PosixFileSystem fs;
  Installation at{fs};
};

// Two old installations holding the same ghosts (one a backup of the other), converted one after
// the other into one new installation: the second run's ghosts all stay, and undoing the first
// run gives its ghosts back.
TEST_F(OwnMovesTest, ABackupsGhostsAreNeverCompletedByAnotherRunsFiles) {
  const std::vector<Ghost> ghosts = at.MakeMixedInstallation();
  const std::string old = at.state.oldRoot;
  const std::string backup = CopyOfOld("backup");
  const std::string journal = ConvertFrom(old);
  ASSERT_FALSE(journal.empty());

  ExpectEveryNameTaken(ghosts, backup, old);
  EXPECT_EQ(at.converter.LastJournal(), "");

  Journal run;
  ASSERT_EQ(ReadJournal(fs, journal, run), kSuccess);
  EXPECT_TRUE(UndoRun(fs, run, false).Complete());
  for (const Ghost& ghost : ghosts) {
    EXPECT_EQ(ReadBytes(ghost.oldPath), ghost.bytes);
    EXPECT_EQ(ReadBytes(backup + ghost.oldPath.substr(old.size())), ghost.bytes);
    EXPECT_FALSE(stdfs::exists(PathOf(ghost.newPath))) << ghost.newPath;
  }
}

// A new installation that held exactly the converted ghosts before any run (converted by a run
// that kept no journal): they are its own, and stay with the old ghosts.
TEST_F(OwnMovesTest, ConvertedBytesThatNoJournalRecordsAreSomeoneElses) {
  const std::vector<Ghost> ghosts = at.MakeMixedInstallation();
  const std::string old = at.state.oldRoot;
  const std::string seed = CopyOfOld("seed");
  at.converter.WriteJournals(false);
  ConvertFrom(seed);
  at.converter.WriteJournals(true);

  ExpectEveryNameTaken(ghosts, old, old);
}

// A run cut short between its new names and the removal of its old ones, as a kill leaves it: a
// rerun completes every move its journal records, unless that run was undone since.
class CutShortRun : public OwnMovesTest, public testing::WithParamInterface<bool> {};

TEST_P(CutShortRun, IsCompletedOnlyWhileItsJournalStands) {
  const bool undone = GetParam();
  const std::vector<Ghost> ghosts = at.MakeMixedInstallation();
  const std::string old = at.state.oldRoot;
  const std::string journal = ConvertFrom(old);
  ASSERT_FALSE(journal.empty());
  // The old names back as the run found them: a rename's file under both names, a copy's source
  // beside its copy.
  for (const Ghost& ghost : ghosts) {
    if (ghost.bytes == ghost.converted)
      stdfs::create_hard_link(PathOf(ghost.newPath), PathOf(ghost.oldPath));
    else
      WriteBytes(ghost.oldPath, ghost.bytes);
  }
  if (undone) {
    ASSERT_EQ(MarkUndone(fs, journal, std::time(nullptr)), kSuccess);
    ExpectEveryNameTaken(ghosts, old, old);
    return;
  }
  std::size_t completing = 0;
  PreviewConversion(fs, old, at.state.newRoot, PreviewLocks::kHold,
                    [&](const Preview&, const PlannedGhost& ghost) {
                      EXPECT_EQ(ghost.refused, kSuccess) << ghost.from;
                      completing += ghost.completes ? 1 : 0;
                    });
  EXPECT_EQ(completing, ghosts.size());
  ConvertFrom(old);
  for (const Ghost& ghost : ghosts) {
    EXPECT_FALSE(stdfs::exists(PathOf(ghost.oldPath))) << ghost.oldPath;
    EXPECT_EQ(ReadBytes(ghost.newPath), ghost.converted);
  }
  EXPECT_TRUE(at.converter.LastReport().SafeToDelete());
}

// Moves that fail after their journal line is written (a name taken meanwhile, an old name that
// cannot be removed): the journal says they stayed, so that the history counts the ghosts that
// moved and the undo, which puts back every one of them, marks the run undone.
TEST(JournalOfARun, SaysWhichGhostsStayedAfterAll) {
  PosixFileSystem real;
  FaultInjectingFileSystem fs(real);
  Installation at{fs};
  setenv("XDG_STATE_HOME", (at.dir / "state").c_str(), 1);
  at.converter.WriteJournals(true);
  const std::vector<Ghost> ghosts = at.MakeMixedInstallation();
  fs.FailNth(FaultInjectingFileSystem::Op::kRename, 1, kFileExists);
  fs.FailNth(FaultInjectingFileSystem::Op::kRemove, 1, ErrorCode::FromSystem(EPERM));
  at.converter.OnConvert();
  unsetenv("XDG_STATE_HOME");

  std::set<std::string> stayed;
  for (const RunEvent& event : at.events.events)
    if (event.kind == RunEvent::Kind::kGhostFailed) stayed.insert(event.from);
  ASSERT_EQ(stayed.size(), 2u) << testing::PrintToString(at.events.events);
  const std::size_t moved = static_cast<std::size_t>(at.converter.LastReport().Moved());
  EXPECT_EQ(moved + stayed.size(), ghosts.size());
  Journal journal;
  ASSERT_EQ(ReadJournal(real, at.converter.LastJournal(), journal), kSuccess);
  EXPECT_FALSE(journal.damaged);
  EXPECT_EQ(journal.entries.size(), moved);
  for (const JournalEntry& entry : journal.entries) EXPECT_FALSE(stayed.contains(entry.oldPath));
  std::vector<Journal> runs;
  ASSERT_EQ(ReadRuns(real, at.dir / "state/Korvane", runs), kSuccess);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].ghosts, moved);

  const UndoResult undone = UndoRun(real, runs[0], false);
  EXPECT_TRUE(undone.Complete());
  EXPECT_EQ(undone.Looked(), moved);
  for (const Ghost& ghost : ghosts) {
    EXPECT_EQ(ReadBytes(ghost.oldPath), ghost.bytes);
    EXPECT_FALSE(stdfs::exists(PathOf(ghost.newPath))) << ghost.newPath;
  }
  ASSERT_EQ(ReadRuns(real, at.dir / "state/Korvane", runs), kSuccess);
  EXPECT_TRUE(runs[0].undone);
}

// An undo cut short between landing its ghosts under their old names and removing their
// converted copies, as a kill leaves it, is completed by the next undo only for the files it
// landed: an old name holding another file with the very bytes and time the undo would give it
// is someone else's, in the dry run and the undo alike, and both stay.
class CutShortUndo : public OwnMovesTest, public testing::WithParamInterface<bool> {};

TEST_P(CutShortUndo, IsCompletedOnlyForTheFilesItLanded) {
  const bool foreign = GetParam();
  const std::vector<Ghost> ghosts = at.MakeMixedInstallation();
  const std::string journal = ConvertFrom(at.state.oldRoot);
  Journal run;
  ASSERT_EQ(ReadJournal(fs, journal, run), kSuccess);
  ASSERT_TRUE(UndoRun(fs, run, false).Complete());
  // The converted copies back beside the old names, as they were before the undo removed them: a
  // rename's file under both names, a copy's source beside it. Or, in the foreign case, each old
  // name holding another file with the same bytes and time.
  for (const Ghost& ghost : ghosts) {
    if (!foreign) {
      if (ghost.bytes == ghost.converted)
        stdfs::create_hard_link(PathOf(ghost.oldPath), PathOf(ghost.newPath));
      else
        WriteBytes(ghost.newPath, ghost.converted);
      continue;
    }
    // Made beside it and renamed over it: a file of its own, not one that reuses its number.
    const auto time = stdfs::last_write_time(PathOf(ghost.oldPath));
    for (const auto& [path, bytes] :
         {std::pair(ghost.oldPath, ghost.bytes), std::pair(ghost.newPath, ghost.converted)}) {
      const std::string made = at.dir / "made";
      stdfs::create_directories(PathOf(path).parent_path());
      WriteBytes(made, bytes);
      stdfs::last_write_time(PathOf(made), time);
      stdfs::rename(PathOf(made), PathOf(path));
    }
  }
  ASSERT_EQ(ReadJournal(fs, journal, run), kSuccess);
  const Outcome expected = foreign ? Outcome::kOldNameTaken : Outcome::kRestored;
  for (const bool dryRun : {true, false}) {
    const UndoResult again = UndoRun(fs, run, dryRun);
    ASSERT_EQ(again.ghosts.size(), ghosts.size());
    for (const UndoneGhost& ghost : again.ghosts)
      EXPECT_EQ(ghost.outcome, expected) << ghost.to << (dryRun ? " (dry run)" : "");
  }
  for (const Ghost& ghost : ghosts) {
    EXPECT_EQ(ReadBytes(ghost.oldPath), ghost.bytes);
    if (foreign)
      EXPECT_EQ(ReadBytes(ghost.newPath), ghost.converted);
    else
      EXPECT_FALSE(stdfs::exists(PathOf(ghost.newPath))) << ghost.newPath;
  }
}

INSTANTIATE_TEST_SUITE_P(Undo, CutShortUndo, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "AnotherFileWithItsBytes" : "ItsOwnFiles";
                         });

// The ghost folder a run made goes with the run's undo once it is empty again, and stays while it
// holds a file of someone else's.
class GhostFolderTheRunMade : public OwnMovesTest, public testing::WithParamInterface<bool> {};

TEST_P(GhostFolderTheRunMade, GoesWithTheUndoOnlyWhenEmpty) {
  const bool foreign = GetParam();
  const std::vector<Ghost> ghosts = at.MakeMixedInstallation();
  const std::string folder = at.state.newRoot + "/system/ghosts";
  ASSERT_FALSE(stdfs::exists(PathOf(folder)));
  const std::string journal = ConvertFrom(at.state.oldRoot);
  ASSERT_TRUE(stdfs::is_directory(PathOf(folder)));
  if (foreign) WriteBytes(folder + "/notes.txt", "the player's");

  Journal run;
  ASSERT_EQ(ReadJournal(fs, journal, run), kSuccess);
  EXPECT_TRUE(UndoRun(fs, run, false).Complete());
  for (const Ghost& ghost : ghosts) EXPECT_EQ(ReadBytes(ghost.oldPath), ghost.bytes);
  EXPECT_EQ(stdfs::exists(PathOf(folder)), foreign);
  if (foreign) {
    EXPECT_EQ(ReadBytes(folder + "/notes.txt"), "the player's");
  }
}

INSTANTIATE_TEST_SUITE_P(Undo, GhostFolderTheRunMade, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "HoldingAnotherFile" : "Empty";
                         });

INSTANTIATE_TEST_SUITE_P(Journal, CutShortRun, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Undone" : "Standing";
                         });

}  // namespace
}  // namespace korvane::test
