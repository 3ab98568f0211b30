#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Journal.h"
#include "engine/Undo.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/crash/Conversion.h"
#include "tests/crash/TracedRun.h"
#include "tests/support/GhostChecks.h"
#include "tests/support/GhostInstallation.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;

// An undo killed at each file-changing system call, then run again as a user would: no ghost is
// ever lost or damaged, and the second undo puts every one back.
TEST(UndoCrashTest, AnUndoKilledAtAnyStepFinishesWhenRunAgain) {
  const TempDir state;
  setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
  const std::vector<OldFile> files = MixedGhosts();
  int calls = 0;
  int failures = 0;
  for (int killAt = 0; killAt == 0 || killAt <= calls; ++killAt) {
    SCOPED_TRACE("undo killed at its file-changing call " + std::to_string(killAt));
    TempDir dir;
    const GhostInstallation at = MakeInstallation(files, dir / "old", dir / "new");
    const std::string journalPath = ConvertWithJournal(at.oldRoot, at.newRoot);
    PosixFileSystem fs;
    Journal journal;
    ASSERT_EQ(ReadJournal(fs, journalPath, journal), kSuccess);

    const TracedRun run = RunTraced([&] { UndoRun(fs, journal, false); }, killAt);
    if (!run.unsupported.empty()) GTEST_SKIP() << run.unsupported;
    ASSERT_EQ(run.failure, "");
    if (killAt == 0) calls = static_cast<int>(run.calls.size());
    std::vector<std::string> problems = GhostProblems(at, Whole::kEitherPlace);
    for (std::string& stray : StrayEntries(at)) problems.push_back(std::move(stray));

    Journal again;
    ASSERT_EQ(ReadJournal(fs, journalPath, again), kSuccess);
    const UndoResult rerun = UndoRun(fs, again, false);
    EXPECT_TRUE(rerun.Complete());
    for (std::string& problem : NotBack(at, files)) problems.push_back("after a rerun: " + problem);
    ASSERT_EQ(ReadJournal(fs, journalPath, again), kSuccess);
    if (!again.undone) problems.push_back("the journal does not say the run was undone");
    std::string text;
    for (const std::string& problem : problems) text += "  " + problem + "\n";
    EXPECT_EQ(text, "") << (run.calls.empty() ? "" : "last call: " + run.calls.back());
    if (!text.empty() && ++failures >= 3) break;
  }
  EXPECT_GT(calls, 0);
  unsetenv("XDG_STATE_HOME");
}

// A journaled conversion killed at each file-changing system call, at any point of a batch, then
// undone: the undo puts every ghost back, the one that was in both places included.
TEST(UndoCrashTest, AnUndoAfterAKilledRunPutsEveryGhostBack) {
  const TempDir state;
  setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
  const std::vector<OldFile> files = MixedGhosts();
  int calls = 0;
  int failures = 0;
  for (int killAt = 0; killAt == 0 || killAt <= calls; ++killAt) {
    SCOPED_TRACE("run killed at its file-changing call " + std::to_string(killAt));
    TempDir dir;
    const GhostInstallation at = MakeInstallation(files, dir / "old", dir / "new");
    const TracedRun run = RunTraced([&] { ConvertWithJournal(at.oldRoot, at.newRoot); }, killAt);
    if (!run.unsupported.empty()) GTEST_SKIP() << run.unsupported;
    ASSERT_EQ(run.failure, "");
    if (killAt == 0) calls = static_cast<int>(run.calls.size());

    // The journal is the newest in the state folder.
    PosixFileSystem fs;
    std::vector<std::string> journals;
    ASSERT_EQ(ListJournals(fs, state.Path() + "/Korvane", journals), kSuccess);
    std::vector<std::string> problems;
    // A journal killed before its header was whole has no ghost to undo: its header reaches the
    // disk before any ghost moves.
    Journal journal;
    if (!journals.empty() && ReadJournal(fs, journals.back(), journal) == kSuccess)
      UndoRun(fs, journal, false);
    for (const std::string& old : journals) stdfs::remove(old);
    for (std::string& problem : NotBack(at, files)) problems.push_back(problem);
    for (std::string& stray : StrayEntries(at)) problems.push_back(std::move(stray));
    std::string text;
    for (const std::string& problem : problems) text += "  " + problem + "\n";
    EXPECT_EQ(text, "") << (run.calls.empty() ? "" : "last call: " + run.calls.back());
    if (!text.empty() && ++failures >= 3) break;
  }
  EXPECT_GT(calls, 0);
  unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace korvane::test
