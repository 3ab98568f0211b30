#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/crash/Conversion.h"
#include "tests/crash/TracedRun.h"
#include "tests/support/GhostChecks.h"
#include "tests/support/GhostInstallation.h"
#include "tests/support/ScopedTmpfs.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

// Enough failed kills to see a pattern, few enough to read.
constexpr int kMostFailedKills = 3;

struct Layout {
  const char* name;
  bool oldOnOwnVolume;  // the old root on a tmpfs of its own, so every move copies
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

// Lines under a heading; nothing when there are none.
std::string Section(const char* heading, const std::vector<std::string>& lines) {
  if (lines.empty()) return {};
  std::string text = std::string(heading) + ":\n";
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

// The system-call names alone: the paths hold random temporary names.
std::vector<std::string> Names(const std::vector<std::string>& calls) {
  std::vector<std::string> names;
  for (const std::string& call : calls) names.push_back(call.substr(0, call.find('(')));
  return names;
}

struct Case {
  TracedRun run;
  std::string problems;  // empty when every check passed
};

// The state folder of one case's runs, for as long as it lives.
class StateFolder {
 public:
  StateFolder() { setenv("XDG_STATE_HOME", dir_.Path().c_str(), 1); }
  ~StateFolder() { unsetenv("XDG_STATE_HOME"); }

 private:
  TempDir dir_;
};

// A fresh mixed installation converted in a traced child killed at its killAt-th file-changing
// call (0: never), checked, then converted again here, as a user would after the crash, and
// checked again. Both runs are journaled, as the front ends journal every run.
Case RunCase(const std::string& oldParent, int killAt) {
  TempDir oldSide(oldParent);
  TempDir newSide;
  const StateFolder state;
  const GhostInstallation at = MakeInstallation(MixedGhosts(), oldSide / "old", newSide / "new");
  Case result{RunTraced([&] { Convert(at.oldRoot, at.newRoot, true); }, killAt), {}};
  if (!result.run.unsupported.empty() || !result.run.failure.empty()) return result;
  if (killAt > 0 && !result.run.killed) {
    result.problems = "the run ended before its call " + std::to_string(killAt) + "\n";
    return result;
  }

  const Whole whole = killAt > 0 ? Whole::kEitherPlace : Whole::kNewPlaceOnly;
  std::vector<std::string> afterRun = GhostProblems(at, whole);
  for (std::string& stray : StrayEntries(at)) afterRun.push_back(std::move(stray));
  result.problems += Section(killAt > 0 ? "after the kill" : "after the run", afterRun);

  const std::string summary = Convert(at.oldRoot, at.newRoot, true);
  std::vector<std::string> afterRerun = GhostProblems(at, Whole::kNewPlaceOnly);
  for (std::string& stray : StrayEntries(at)) afterRerun.push_back(std::move(stray));
  if (summary.empty()) afterRerun.push_back("the run ended without a summary");
  if (std::string problem = SummaryProblem(at, summary); !problem.empty())
    afterRerun.push_back(std::move(problem));
  result.problems += Section("after a rerun", afterRerun);
  return result;
}

class CrashTest : public testing::TestWithParam<Layout> {};

TEST_P(CrashTest, EveryGhostStaysWholeWhereverTheRunIsKilled) {
  std::optional<ScopedTmpfs> volume;
  std::string oldParent = std::filesystem::temp_directory_path().string();
  if (GetParam().oldOnOwnVolume) {
    volume.emplace(16u << 20);
    if (!volume->Mounted()) GTEST_SKIP() << volume->WhyNot();
    oldParent = volume->Path();
  }

  // The harness first: an untouched run converts everything and makes the same calls each time.
  const Case full = RunCase(oldParent, 0);
  if (!full.run.unsupported.empty()) GTEST_SKIP() << full.run.unsupported;
  ASSERT_EQ(full.run.failure, "");
  ASSERT_TRUE(full.problems.empty()) << full.problems;
  const Case again = RunCase(oldParent, 0);
  ASSERT_EQ(again.run.failure, "");
  ASSERT_EQ(Names(again.run.calls), Names(full.run.calls)) << "the run must be the same each time";
  const int calls = static_cast<int>(full.run.calls.size());
  ASSERT_GT(calls, 0);

  int failed = 0;
  for (int n = 1; n <= calls && failed < kMostFailedKills; ++n) {
    const Case kill = RunCase(oldParent, n);
    SCOPED_TRACE("killed at file-changing call " + std::to_string(n) + " of " +
                 std::to_string(calls) + ": " +
                 (kill.run.calls.empty() ? std::string("none") : kill.run.calls.back()));
    ASSERT_EQ(kill.run.failure, "");
    if (kill.problems.empty()) continue;
    ++failed;
    ADD_FAILURE() << "\n"
                  << kill.problems
                  << (failed == kMostFailedKills ? "(the later kills were not tried)\n" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(Volumes, CrashTest,
                         testing::Values(Layout{"OneVolume", false}, Layout{"TwoVolumes", true}),
                         [](const testing::TestParamInfo<Layout>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace korvane::test
