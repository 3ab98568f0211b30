#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/CliHomeTest.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/GhostChecks.h"
#include "tests/support/GhostInstallation.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;
using Args = std::vector<std::string>;
using Lines = std::vector<std::string>;

// Enough ghosts for about fifty batches, so that a signal sent once the first is done comes well
// before the last, even on a fast disk.
constexpr int kGhosts = 12000;

const std::string kStopped =
    "The run stopped after its batch, as asked: the ghosts not moved are still in the old "
    "folders.\n";

// Whether a folder holds an entry.
bool HoldsFiles(const std::string& folder) {
  std::error_code error;
  return stdfs::directory_iterator(folder, error) != stdfs::directory_iterator();
}

// The number of ghosts converted at their new place.
std::size_t Converted(const GhostInstallation& at) {
  std::size_t converted = 0;
  for (const Ghost& ghost : at.ghosts) converted += stdfs::exists(PathOf(ghost.newPath));
  return converted;
}

// korvane-cli signalled in the middle of a run or an undo of many ghosts.
class StopSignalTest : public CliHomeTest {
 protected:
  // Runs the command and signals it once `folder` holds a file: its first batch moved ghosts.
  CliResult Signalled(const Args& arguments, int signal, bool twice, const std::string& folder) {
    return RunCliSignalledWhen(
        arguments, signal, twice, [&] { return HoldsFiles(folder); }, scratch, home, config);
  }
  std::string NewGhosts() const { return newRoot + "/system/ghosts"; }
};

struct SignalCase {
  const char* name;
  int signal;
  int status;  // 128 plus the signal's number, as a shell reports a program the signal ended
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class StopSignalCaseTest : public StopSignalTest, public testing::WithParamInterface<SignalCase> {};

// A run signalled once its first batch is done stops after its batch: every ghost whole at one
// place, the summary of a stopped run with no advice to delete the old folders, the status of the
// signal; a rerun converts the rest.
TEST_P(StopSignalCaseTest, StopsTheRunAfterItsBatch) {
  const GhostInstallation at = MakeInstallation(ManyGhosts(kGhosts), oldRoot, newRoot);

  const CliResult result =
      Signalled(Pair({"convert", "--yes"}), GetParam().signal, false, NewGhosts());

  EXPECT_EQ(result.status, GetParam().status) << result.err;
  EXPECT_EQ(GhostProblems(at, Whole::kOnePlace), Lines{});
  EXPECT_EQ(StrayEntries(at), Lines{});
  const std::size_t converted = Converted(at);
  EXPECT_GT(converted, 0u);
  EXPECT_LT(converted, at.ghosts.size());
  // The console says so before the totals of the passes, and the summary again.
  EXPECT_NE(result.out.find(kStopped + "Number of "), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\n\n" + kStopped +
                            "There was/were error(s). Check console for informations.\t\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.find("safe to delete"), std::string::npos) << result.out;
  EXPECT_EQ(result.err, "");

  const CliResult rerun = Run(Pair({"convert", "--yes"}));
  EXPECT_EQ(rerun.status, 0) << rerun.err;
  EXPECT_EQ(GhostProblems(at, Whole::kNewPlaceOnly), Lines{});
  EXPECT_EQ(StrayEntries(at), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalCaseTest,
                         testing::Values(SignalCase{"Interrupt", SIGINT, 130},
                                         SignalCase{"Terminate", SIGTERM, 143},
                                         SignalCase{"HangUp", SIGHUP, 129}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           return info.param.name;
                         });

// On a terminal, Ctrl+C typed once the progress line shows stops the run after its batch, and the
// line is taken away before the summary.
TEST_F(StopSignalTest, CtrlCOnATerminalTakesTheProgressLineAway) {
  const GhostInstallation at = MakeInstallation(ManyGhosts(kGhosts), oldRoot, newRoot);
  constexpr const char* kProgress = " ghosts, ";  // "converted X of Y ghosts, R/s"

  const CliResult result = RunCliOnTerminal(
      Pair({"convert", "--yes"}), "", home, config,
      [&](const std::string& shown) { return shown.find(kProgress) != std::string::npos; });

  EXPECT_EQ(result.status, 130) << result.out;
  EXPECT_EQ(GhostProblems(at, Whole::kOnePlace), Lines{});
  EXPECT_LT(Converted(at), at.ghosts.size());
  const std::size_t stopped = result.out.rfind("The run stopped after its batch, as asked");
  ASSERT_NE(stopped, std::string::npos) << result.out;
  const std::size_t cleared = result.out.rfind("\r\x1b[K", stopped);
  ASSERT_NE(cleared, std::string::npos) << result.out;
  EXPECT_GT(cleared, result.out.rfind(kProgress)) << result.out;
  EXPECT_EQ(result.out.find("safe to delete"), std::string::npos) << result.out;
}

// A second signal ends the program at once, in the middle of its batch: every ghost is still
// whole (at both places between its new name and the removal of its old one), and a rerun
// finishes the work.
TEST_F(StopSignalTest, ASecondSignalEndsTheProgramAtOnce) {
  const GhostInstallation at = MakeInstallation(ManyGhosts(kGhosts), oldRoot, newRoot);

  const CliResult result = Signalled(Pair({"convert", "--yes"}), SIGINT, true, NewGhosts());

  EXPECT_EQ(result.signal, SIGINT) << result.out << result.err;
  EXPECT_EQ(GhostProblems(at, Whole::kEitherPlace), Lines{});
  EXPECT_LT(Converted(at), at.ghosts.size());
  const CliResult rerun = Run(Pair({"convert", "--yes"}));
  EXPECT_EQ(rerun.status, 0) << rerun.err;
  EXPECT_EQ(GhostProblems(at, Whole::kNewPlaceOnly), Lines{});
  EXPECT_EQ(StrayEntries(at), Lines{});
}

// An undo signalled once its first batch is back stops after its batch: the ghosts it did not
// reach stay converted, each whole at one place and said so, and an undo again puts them back.
TEST_F(StopSignalTest, StopsAnUndoAfterItsBatch) {
  const std::vector<OldFile> files = ManyGhosts(kGhosts);
  const GhostInstallation at = MakeInstallation(files, oldRoot, newRoot);
  ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 0);
  ASSERT_EQ(GhostProblems(at, Whole::kNewPlaceOnly), Lines{});

  const CliResult result = Signalled({"undo", "--yes"}, SIGTERM, false, oldRoot + "/ghosts");

  EXPECT_EQ(result.status, 143) << result.err;
  EXPECT_EQ(GhostProblems(at, Whole::kOnePlace), Lines{});
  const std::size_t left = Converted(at);
  EXPECT_GT(left, 0u);
  EXPECT_LT(left, at.ghosts.size());
  EXPECT_NE(result.out.find("\": not reached: the undo was stopped\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("Back: " + std::to_string(at.ghosts.size() - left) + " of " +
                            std::to_string(at.ghosts.size()) + " ghosts of the run "),
            std::string::npos)
      << result.out;

  const CliResult again = Run({"undo", "--yes"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(NotBack(at, files), Lines{});
}

}  // namespace
}  // namespace korvane::test
