#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "engine/Executor.h"
#include "engine/Journal.h"
#include "engine/JournalHook.h"
#include "engine/Plan.h"
#include "engine/Undo.h"
#include "folders/InstallationLayout.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/engine/Installation.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/support/MeddlingFileSystem.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;
using Op = FaultInjectingFileSystem::Op;
using Outcome = UndoneGhost::Outcome;

const std::string kText = "bigmap01 2 17\nlaps 3\r\n";
const std::string kConverted = "bigmaptv_ral_01 2 17\r\nlaps 3\r\n";

// A run or an undo of the test's own pair, journaled in the test's temporary folder.
class ChangedMeanwhileTest : public testing::Test {
 protected:
  ChangedMeanwhileTest() {
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    at.converter.WriteJournals(true);
    stdfs::create_directories(PathOf(at.New("")));
  }
  ~ChangedMeanwhileTest() override { unsetenv("XDG_STATE_HOME"); }

  Journal LastJournal() {
    Journal journal;
    EXPECT_EQ(ReadJournal(real, at.converter.LastJournal(), journal), kSuccess);
    return journal;
  }

  std::string Grec() const { return at.Old("ghosts", "bigmap01.grec"); }
  std::string NewGrec() const { return at.New("bigmap01_tv_ral.grec"); }

  PosixFileSystem real;
  MeddlingFileSystem fs{real};
  Installation at{fs};
  const std::string state = at.dir / "state";
};

// What a ghost may go through while its batch copies it.
struct ChangeCase {
  const char* name;
  std::function<void(const std::string& path)> change;
};

void PrintTo(const ChangeCase& change, std::ostream* out) { *out << change.name; }

const ChangeCase kChanges[] = {
    {"Grown", [](const std::string& path) { WriteBytes(path, ReadBytes(path) + "laps 4\n"); }},
    {"Replaced",
     [](const std::string& path) {
       WriteBytes(path + ".new", "another file");
       stdfs::rename(path + ".new", path);
     }},
};

class ChangedDuringItsBatch : public ChangedMeanwhileTest,
                              public testing::WithParamInterface<ChangeCase> {};

// The old name is removed only while it holds what was copied: otherwise both are kept, the run
// tells so, and its report does not call the old folders safe to delete.
TEST_P(ChangedDuringItsBatch, AGhostOfARunKeepsBothNames) {
  WriteBytes(Grec(), kText);
  fs.during = [&] { GetParam().change(Grec()); };
  at.converter.OnConvert();

  const std::string changed = ReadBytes(Grec());
  EXPECT_NE(changed, kText);
  EXPECT_EQ(ReadBytes(NewGrec()), kConverted);
  EXPECT_EQ(at.events.Ghosts().size(), 1u);
  const RunEvent* kept = at.events.About(RunEvent::Kind::kGhostKeptBoth, Grec());
  ASSERT_NE(kept, nullptr) << testing::PrintToString(at.events.events);
  EXPECT_EQ(kept->to, NewGrec());
  const ConversionReport& report = at.converter.LastReport();
  EXPECT_EQ(report.keptBoth, 1);
  EXPECT_EQ(report.failed, 0);
  EXPECT_TRUE(report.result.errors);
  EXPECT_FALSE(report.SafeToDelete());
}

TEST_P(ChangedDuringItsBatch, AGhostOfAnUndoKeepsBothNames) {
  WriteBytes(Grec(), kText);
  at.converter.OnConvert();
  const Journal journal = LastJournal();
  fs.during = [&] { GetParam().change(NewGrec()); };

  const UndoResult result = UndoRun(fs, journal, false);
  ASSERT_EQ(result.ghosts.size(), 1u);
  EXPECT_EQ(result.ghosts[0].outcome, Outcome::kKeptBoth);
  EXPECT_FALSE(result.Complete());
  EXPECT_EQ(ReadBytes(Grec()), kText);
  EXPECT_NE(ReadBytes(NewGrec()), kConverted);
  EXPECT_FALSE(LastJournal().undone);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedDuringItsBatch, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<ChangeCase>& info) {
                           return std::string(info.param.name);
                         });

// Why an undo's copy of the original bytes cannot be made.
struct CopyFault {
  const char* name;
  Op op;
  ErrorCode code;
};

void PrintTo(const CopyFault& fault, std::ostream* out) { *out << fault.name; }

class UndoWithoutACopy : public ChangedMeanwhileTest,
                         public testing::WithParamInterface<CopyFault> {};

// An undo writes nothing but the original bytes under an old name: without a copy of them, the
// converted ghost stays where it is, reported, and the run is not undone; a later undo finishes.
TEST_P(UndoWithoutACopy, LeavesTheConvertedGhostWhereItIs) {
  WriteBytes(Grec(), kText);
  at.converter.OnConvert();
  const Journal journal = LastJournal();
  fs.FailNth(GetParam().op, fs.Calls(GetParam().op) + 1, GetParam().code);

  const UndoResult result = UndoRun(fs, journal, false);
  ASSERT_EQ(result.ghosts.size(), 1u);
  EXPECT_EQ(result.ghosts[0].outcome, Outcome::kFailed);
  EXPECT_EQ(result.ghosts[0].error, GetParam().code);
  EXPECT_FALSE(result.Complete());
  EXPECT_FALSE(stdfs::exists(PathOf(Grec())));
  EXPECT_EQ(ReadBytes(NewGrec()), kConverted);
  EXPECT_FALSE(LastJournal().undone);

  EXPECT_TRUE(UndoRun(fs, journal, false).Complete());
  EXPECT_EQ(ReadBytes(Grec()), kText);
  EXPECT_FALSE(stdfs::exists(PathOf(NewGrec())));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UndoWithoutACopy,
    testing::Values(CopyFault{"FullDisk", Op::kCreateCopy, kDiskFull},
                    CopyFault{"NoDescriptors", Op::kCreateCopy, ErrorCode::FromSystem(EMFILE)},
                    CopyFault{"FlushFails", Op::kFlushCopies, kDiskFull}),
    [](const testing::TestParamInfo<CopyFault>& info) { return std::string(info.param.name); });

// The journal records a ghost moved as it is as its batch finds it, not as the plan saw it.
TEST_F(ChangedMeanwhileTest, AGhostChangedBetweenThePlanAndItsBatchStillUndoes) {
  const std::string boo = at.Old("ghosts", "bigmap01.boo_01");
  WriteBytes(boo, "as planned");
  stdfs::create_directories(state);
  JournalWriter writer;
  ASSERT_EQ(writer.Create(real, state, {1, at.state.oldRoot, at.state.newRoot, {}, {}, {}}),
            kSuccess);
  JournalHook hook(writer);
  const ConversionPlan plan = PlanConversion(real, PlanPasses(real, at.state.oldRoot),
                                             NewGhostFolder(real, at.state.newRoot), false);
  WriteBytes(boo, "changed after the plan");
  stdfs::last_write_time(PathOf(boo), stdfs::file_time_type::clock::now() - std::chrono::hours(1));
  CarryOut(real, plan, &hook, {});

  Journal journal;
  ASSERT_EQ(ReadJournal(real, writer.Path(), journal), kSuccess);
  EXPECT_TRUE(UndoRun(real, journal, false).Complete());
  EXPECT_EQ(ReadBytes(boo), "changed after the plan");
}

// What may become of the old ghost folder between two batches.
struct SwapCase {
  const char* name;
  std::function<void(const std::string& folder, const std::string& elsewhere)> swap;
};

void PrintTo(const SwapCase& swap, std::ostream* out) { *out << swap.name; }

class FolderSwappedInMidRun : public ChangedMeanwhileTest,
                              public testing::WithParamInterface<SwapCase> {};

// A ghost folder renamed, replaced or swapped for a link in mid-run stops the run before its next
// batch: nothing from elsewhere moves, even files under the very names the plan found.
TEST_P(FolderSwappedInMidRun, StopsTheRunBeforeItsNextBatch) {
  const std::string folder = at.Old("ghosts", "").substr(0, at.Old("ghosts", "").size() - 1);
  const std::string elsewhere = at.dir / "elsewhere";
  for (const char* name : {"a01.boo_01", "b01.boo_01", "c01.boo_01"}) {
    WriteBytes(folder + "/" + name, "ghost");
    WriteBytes(elsewhere + "/" + name, "not a ghost of this run");
  }
  const ConversionPlan plan = PlanConversion(fs, PlanPasses(fs, at.state.oldRoot),
                                             NewGhostFolder(fs, at.state.newRoot), false);
  // The first batch moves one ghost; then the folder is swapped.
  RecordingRunEvents events;
  events.afterBatch = [&](std::size_t ghostsDone) {
    if (ghostsDone == 1) GetParam().swap(folder, elsewhere);
  };
  const RunResult result = CarryOut(fs, plan, nullptr, {&events}, BatchLimits{1, 1});

  EXPECT_TRUE(result.errors);
  const std::vector<RunEvent> stops = events.Of(RunEvent::Kind::kRunStopped);
  ASSERT_EQ(stops.size(), 1u) << testing::PrintToString(events.events);
  EXPECT_EQ(stops[0].why, RunStop::Why::kFolderChanged);
  EXPECT_EQ(stops[0].from, folder);
  EXPECT_EQ(events.Of(RunEvent::Kind::kGhostMoved).size(), 1u);
  // The files from elsewhere are now found under the folder's path, and stay there.
  for (const char* name : {"a01.boo_01", "b01.boo_01", "c01.boo_01"})
    EXPECT_EQ(ReadBytes(folder + "/" + name), "not a ghost of this run") << name;
  EXPECT_EQ(result.moved[1], 1);
  std::size_t arrived = 0;
  for (const auto& entry : stdfs::directory_iterator(PathOf(at.New(""))))
    arrived += ReadBytes(entry.path().string()) == "ghost" ? 1 : 0;
  EXPECT_EQ(arrived, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, FolderSwappedInMidRun,
    testing::Values(SwapCase{"RenamedAndReplaced",
                             [](const std::string& folder, const std::string& elsewhere) {
                               stdfs::rename(folder, folder + ".away");
                               stdfs::rename(elsewhere, folder);
                             }},
                    SwapCase{"SwappedForALink",
                             [](const std::string& folder, const std::string& elsewhere) {
                               stdfs::rename(folder, folder + ".away");
                               stdfs::create_directory_symlink(elsewhere, folder);
                             }}),
    [](const testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

// A ghost folder that is already a link when the run starts is that run's folder, and its undo
// goes through the same link.
TEST_F(ChangedMeanwhileTest, AFolderLinkedBeforeTheRunIsTheRunsFolder) {
  const std::string target = at.dir / "sib";
  WriteBytes(target + "/cave02.grec", "cave02 1\n");
  stdfs::create_directory_symlink(target, PathOf(at.Old("ghosts_sib", "")).parent_path());
  at.converter.OnConvert();
  ASSERT_FALSE(stdfs::exists(target + "/cave02.grec"));

  const UndoResult result = UndoRun(fs, LastJournal(), false);
  EXPECT_TRUE(result.linkedFolder.empty()) << result.linkedFolder;
  EXPECT_TRUE(result.Complete());
  EXPECT_EQ(ReadBytes(target + "/cave02.grec"), "cave02 1\n");
}

}  // namespace
}  // namespace korvane::test
