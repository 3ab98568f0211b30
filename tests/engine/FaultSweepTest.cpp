#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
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
using Op = FaultInjectingFileSystem::Op;
constexpr std::size_t kOps = static_cast<std::size_t>(Op::kCount);

// What is swept: a journaled run, the undo of a run, and the dry runs of both.
enum class Step { kRun, kUndo, kDryRun };

const char* StepName(Step step) {
  switch (step) {
    case Step::kRun:
      return "run";
    case Step::kUndo:
      return "undo";
    case Step::kDryRun:
      return "dry run";
  }
  return "";
}

// Each call of the port that can fail, failed in turn at each of its calls in a small run, an
// undo and a dry run: every ghost stays whole, in its old form in its old folder or its converted
// form in the new one, and nowhere else; what the program says of it is true; a rerun, the fault
// gone, finishes, and an undo then gives back the tree as it was.
class FaultSweep {
 public:
  explicit FaultSweep(Step step) : step_(step) {
    setenv("XDG_STATE_HOME", state_.Path().c_str(), 1);
    at_.converter.WriteJournals(true);
    ghosts_ = at_.MakeMixedInstallation();
    original_ = at_.AllFiles();
    // The undo and its dry run undo a run made with no fault.
    if (step != Step::kRun) {
      at_.converter.OnConvert();
      EXPECT_TRUE(at_.converter.LastReport().SafeToDelete());
    }
    for (std::size_t op = 0; op < kOps; ++op) before_[op] = fs_.Calls(static_cast<Op>(op));
  }
  ~FaultSweep() { unsetenv("XDG_STATE_HOME"); }

  // The n-th call of op made by the step fails.
  void Fail(Op op, int n) {
    fs_.FailNth(op, before_[static_cast<std::size_t>(op)] + n, kInputOutput);
  }

  // Takes the step, and checks what it left.
  void Take() {
    switch (step_) {
      case Step::kRun: {
        at_.converter.OnConvert();
        ExpectEveryGhostOnce();
        if (at_.converter.LastReport().SafeToDelete()) ExpectEveryGhostAt(false);
        // The rerun converts what stayed.
        at_.converter.OnConvert();
        ExpectEveryGhostAt(false);
        UndoEveryRun();
        return;
      }
      case Step::kUndo: {
        Journal run;
        ASSERT_EQ(ReadJournal(real_, at_.converter.LastJournal(), run), kSuccess);
        const UndoResult result = UndoRun(fs_, run, false);
        ExpectEveryGhostOnce();
        if (result.Complete()) ExpectEveryGhostAt(true);
        EXPECT_LE(result.Back(), ghosts_.size());
        UndoEveryRun();
        return;
      }
      case Step::kDryRun: {
        const std::vector<std::string> files = at_.AllFiles();
        Journal run;
        ASSERT_EQ(ReadJournal(real_, at_.converter.LastJournal(), run), kSuccess);
        UndoRun(fs_, run, true);
        PreviewConversion(fs_, at_.state.oldRoot, at_.state.newRoot, PreviewLocks::kHold,
                          [](const Preview&, const PlannedGhost&) {});
        EXPECT_EQ(at_.AllFiles(), files);
        return;
      }
    }
  }

  // How many calls of each op the step made.
  std::array<int, kOps> Calls() const {
    std::array<int, kOps> calls{};
    for (std::size_t op = 0; op < kOps; ++op)
      calls[op] = fs_.Calls(static_cast<Op>(op)) - before_[op];
    return calls;
  }

 private:
  // Each ghost is in exactly one place: with its bytes under its old name, or converted under its
  // new one.
  void ExpectEveryGhostOnce() const {
    for (const Ghost& ghost : ghosts_) {
      const bool atOld = stdfs::exists(PathOf(ghost.oldPath));
      ASSERT_NE(atOld, stdfs::exists(PathOf(ghost.newPath))) << ghost.oldPath;
      const std::string& path = atOld ? ghost.oldPath : ghost.newPath;
      EXPECT_EQ(ReadBytes(path), atOld ? ghost.bytes : ghost.converted) << path;
    }
  }

  void ExpectEveryGhostAt(bool old) const {
    for (const Ghost& ghost : ghosts_)
      EXPECT_TRUE(stdfs::exists(PathOf(old ? ghost.oldPath : ghost.newPath)))
          << (old ? ghost.oldPath : ghost.newPath);
  }

  // With no fault, the runs undone newest first give back the tree as it was.
  void UndoEveryRun() {
    std::vector<Journal> runs;
    ASSERT_EQ(ReadRuns(real_, state_ / "Korvane", runs), kSuccess);
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
      if (!run->undone) {
        EXPECT_TRUE(UndoRun(real_, *run, false).Complete()) << run->path;
      }
    EXPECT_EQ(at_.AllFiles(), original_);
  }

  Step step_;
  TempDir state_;
  PosixFileSystem real_;
  FaultInjectingFileSystem fs_{real_};
  Installation at_{fs_};
  std::vector<Ghost> ghosts_;
  std::vector<std::string> original_;
  std::array<int, kOps> before_{};
};

class FaultSweepTest : public testing::TestWithParam<Step> {};

TEST_P(FaultSweepTest, EveryCallOfThePortFailingKeepsEveryGhostWhole) {
  std::array<int, kOps> calls{};
  {
    FaultSweep clean(GetParam());
    clean.Take();
    calls = clean.Calls();
  }
  for (std::size_t op = 0; op < kOps; ++op) {
    for (int n = 1; n <= calls[op]; ++n) {
      SCOPED_TRACE(std::string(StepName(GetParam())) + ": call " + std::to_string(n) + " of " +
                   FaultInjectingFileSystem::Name(static_cast<Op>(op)) + " fails");
      FaultSweep sweep(GetParam());
      sweep.Fail(static_cast<Op>(op), n);
      sweep.Take();
      if (HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, FaultSweepTest,
                         testing::Values(Step::kRun, Step::kUndo, Step::kDryRun),
                         [](const testing::TestParamInfo<Step>& info) {
                           std::string name = StepName(info.param);
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name;
                         });

}  // namespace
}  // namespace korvane::test
