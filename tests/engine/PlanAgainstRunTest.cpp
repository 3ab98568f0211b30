#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Executor.h"
#include "engine/Journal.h"
#include "engine/Plan.h"
#include "engine/Undo.h"
#include "folders/InstallationLayout.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/engine/Installation.h"
#include "tests/support/ExternalTool.h"
#include "tests/support/ScopedTmpfs.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;

// Every ghost of a dry run's plan, planned in turn, and what the plan then says of the run.
struct WholePlan {
  std::vector<PlannedGhost> ghosts;
  std::array<std::int32_t, 4> totals{};
  bool errors = false;
};

WholePlan Plan(FileSystem& fs, const Installation& at) {
  ConversionPlan plan = PlanConversion(fs, PlanPasses(fs, at.state.oldRoot),
                                       NewGhostFolder(fs, at.state.newRoot), true);
  WholePlan whole;
  for (PlannedGhost ghost; PlanNext(fs, plan, ghost);) whole.ghosts.push_back(ghost);
  whole.totals = plan.totals;
  whole.errors = plan.errors;
  return whole;
}

// A tree of old ghosts, and what must hold of its plan beyond matching the run.
struct TreeCase {
  const char* name;
  std::function<void(Installation&)> make;
  std::function<void(const Installation&, const WholePlan&)> check;
};

void PrintTo(const TreeCase& c, std::ostream* out) { *out << c.name; }

class PlanAgainstRunTest : public testing::TestWithParam<TreeCase> {};

// The dry run is the plan: each ghost it says moves is moved, each it says stays is still where
// it was and told as failed, and the totals and whether errors are told are the run's.
TEST_P(PlanAgainstRunTest, TheRunDoesWhatThePlanSaid) {
  const TreeCase& c = GetParam();
  PosixFileSystem fs;
  Installation at(fs);
  stdfs::create_directories(PathOf(at.New("")));
  c.make(at);
  const WholePlan plan = Plan(fs, at);
  c.check(at, plan);

  at.converter.OnConvert();
  for (const PlannedGhost& ghost : plan.ghosts) {
    EXPECT_EQ(stdfs::exists(PathOf(ghost.from)), !ghost.Moves()) << ghost.from;
    if (ghost.Moves()) {
      EXPECT_TRUE(stdfs::exists(PathOf(ghost.to))) << ghost.to;
    } else {
      EXPECT_NE(at.events.About(RunEvent::Kind::kGhostFailed, ghost.from), nullptr)
          << ghost.from << testing::PrintToString(at.events.events);
    }
  }
  EXPECT_EQ(at.converter.LastReport().result.moved, plan.totals);
  EXPECT_EQ(at.converter.LastReport().result.errors, plan.errors);
}

// Two old ghosts whose names differ only in case take one new name: exactly one of them is
// planned to move.
void ExpectOneOfTwo(const WholePlan& plan, const std::string& to) {
  int moving = 0, staying = 0;
  for (const PlannedGhost& ghost : plan.ghosts) {
    if (ghost.to != to) continue;
    ++(ghost.Moves() ? moving : staying);
    if (!ghost.Moves()) {
      EXPECT_EQ(ghost.refused, kFileExists);
    }
  }
  EXPECT_EQ(moving, 1) << to;
  EXPECT_EQ(staying, 1) << to;
}

const std::string kText = "bigmap01 2 17\r\n";

INSTANTIATE_TEST_SUITE_P(
    Trees, PlanAgainstRunTest,
    testing::Values(
        TreeCase{"CaseTwinsWithTheSameBytes",
                 [](Installation& at) {
                   WriteBytes(at.Old("ghosts", "x.grec"), kText);
                   WriteBytes(at.Old("ghosts", "x.GREC"), kText);
                   WriteBytes(at.Old("ghosts", "z01.boo_01"), "z");
                   WriteBytes(at.Old("ghosts", "z01.BOO_01"), "z");
                 },
                 [](const Installation& at, const WholePlan& plan) {
                   ExpectOneOfTwo(plan, at.New("x_tv_ral.grec"));
                   ExpectOneOfTwo(plan, at.New("ztv_ral_01.boo_01"));
                 }},
        TreeCase{"CaseTwinsWithOtherBytes",
                 [](Installation& at) {
                   WriteBytes(at.Old("ghosts_sib", "x.grec"), kText);
                   WriteBytes(at.Old("ghosts_sib", "x.GREC"), "other 2\r\n");
                 },
                 [](const Installation& at, const WholePlan& plan) {
                   ExpectOneOfTwo(plan, at.New("x_tv_sib.grec"));
                   EXPECT_TRUE(plan.errors);
                 }},
        // Exactly its conversion, but landed by no run that a journal records: someone else's.
        TreeCase{"ConvertedBytesAlreadyThere",
                 [](Installation& at) {
                   WriteBytes(at.Old("ghosts", "bigmap01.grec"), kText);
                   WriteBytes(at.New("bigmap01_tv_ral.grec"), "bigmaptv_ral_01 2 17\r\n");
                 },
                 [](const Installation&, const WholePlan& plan) {
                   ASSERT_EQ(plan.ghosts.size(), 1u);
                   EXPECT_FALSE(plan.ghosts[0].completes);
                   EXPECT_EQ(plan.ghosts[0].refused, kFileExists);
                   EXPECT_EQ(plan.totals[0], 0);
                 }},
        TreeCase{"NewInstallationsOwnFile",
                 [](Installation& at) {
                   WriteBytes(at.Old("ghosts", "z01.boo_01"), "old ghost");
                   WriteBytes(at.New("ztv_ral_01.boo_01"), "the new installation's own");
                 },
                 [](const Installation&, const WholePlan& plan) {
                   ASSERT_EQ(plan.ghosts.size(), 1u);
                   EXPECT_EQ(plan.ghosts[0].refused, kFileExists);
                 }},
        TreeCase{"NoRegularFiles",
                 [](Installation& at) {
                   WriteBytes(at.dir / "target.grec", kText);
                   stdfs::create_directories(PathOf(at.Old("ghosts", "")));
                   stdfs::create_symlink(at.dir / "target.grec",
                                         PathOf(at.Old("ghosts", "linked.grec")));
                   ASSERT_EQ(mkfifo(at.Old("ghosts", "fifo01.boo_01").c_str(), 0600), 0);
                   stdfs::create_directories(PathOf(at.Old("ghosts_sib", "d.grec")));
                   stdfs::create_directories(PathOf(at.Old("ghosts_sib", "dir01.boo_01")));
                 },
                 [](const Installation&, const WholePlan& plan) {
                   ASSERT_EQ(plan.ghosts.size(), 4u);
                   for (const PlannedGhost& ghost : plan.ghosts)
                     EXPECT_EQ(ghost.unmovable, Unmovable::kNotAFile) << ghost.from;
                   EXPECT_TRUE(plan.errors);
                 }},
        TreeCase{"NamesThatAreAllExtension",
                 [](Installation& at) {
                   WriteBytes(at.Old("ghosts", ".grec"), kText);
                   WriteBytes(at.Old("ghosts_sib", ".boo_01"), "b");
                 },
                 [](const Installation&, const WholePlan& plan) {
                   ASSERT_EQ(plan.ghosts.size(), 2u);
                   for (const PlannedGhost& ghost : plan.ghosts)
                     EXPECT_EQ(ghost.unmovable, Unmovable::kNoTitle) << ghost.from;
                 }},
        TreeCase{"NameTooLongWhereTheGhostFolderIsStillToBeMade",
                 [](Installation& at) {
                   stdfs::remove(PathOf(at.New("")));
                   WriteBytes(at.Old("ghosts", std::string(250, 'n') + ".grec"), kText);
                   WriteBytes(at.Old("ghosts", "short.grec"), kText);
                 },
                 [](const Installation&, const WholePlan& plan) {
                   ASSERT_EQ(plan.ghosts.size(), 2u);
                   for (const PlannedGhost& ghost : plan.ghosts)
                     EXPECT_EQ(ghost.refused, ghost.title.size() == 250 ? kNameTooLong : kSuccess)
                         << ghost.from;
                 }},
        TreeCase{"FirstWordLongerThanShown",
                 [](Installation& at) {
                   WriteBytes(at.Old("ghosts", "long.grec"), std::string(300, 'w') + "01 2\r\n");
                 },
                 [](const Installation&, const WholePlan& plan) {
                   ASSERT_EQ(plan.ghosts.size(), 1u);
                   EXPECT_TRUE(plan.ghosts[0].rewritten);
                   EXPECT_TRUE(plan.ghosts[0].wordAfter.ends_with("wtv_ral_01"))
                       << plan.ghosts[0].wordAfter;
                   EXPECT_TRUE(plan.ghosts[0].wordBefore.ends_with("w01"));
                 }}),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

class PlanInBatches : public testing::TestWithParam<std::size_t> {};

// However few ghosts a batch takes, the run plans each once, in the dry run's order, and does what
// the dry run said of it, the ghosts that stay between those that move included; a batch holds no
// more than its limit of each.
TEST_P(PlanInBatches, EveryGhostIsToldOnceAsTheDryRunSaid) {
  const std::size_t limit = GetParam();
  PosixFileSystem fs;
  Installation at(fs);
  stdfs::create_directories(PathOf(at.New("")));
  for (const char* title : {"a01", "b01", "c01", "d01", "e01", "f01", "g01"})
    WriteBytes(at.Old("ghosts", std::string(title) + ".boo_01"), title);
  // Names taken in the new folder, and a twin taking the new name of another ghost: these stay.
  WriteBytes(at.New("btv_ral_01.boo_01"), "the new installation's own");
  WriteBytes(at.New("ctv_ral_01.boo_01"), "the new installation's own");
  WriteBytes(at.Old("ghosts", "f01.BOO_01"), "twin");
  WriteBytes(at.Old("ghosts_sib", "x.grec"), kText);
  const WholePlan planned = Plan(fs, at);

  RecordingRunEvents told;
  const RunResult result = CarryOut(fs,
                                    PlanConversion(fs, PlanPasses(fs, at.state.oldRoot),
                                                   NewGhostFolder(fs, at.state.newRoot), false),
                                    nullptr, {&told}, BatchLimits{limit, 1u << 20});
  const std::vector<RunEvent> ghosts = told.Ghosts();
  ASSERT_EQ(ghosts.size(), planned.ghosts.size());
  for (std::size_t index = 0; index < ghosts.size(); ++index) {
    EXPECT_EQ(ghosts[index].from, planned.ghosts[index].from);
    EXPECT_EQ(ghosts[index].kind == RunEvent::Kind::kGhostMoved, planned.ghosts[index].Moves())
        << planned.ghosts[index].from;
  }
  EXPECT_EQ(result.moved, planned.totals);
  EXPECT_EQ(planned.totals[1], 5);
  std::vector<std::size_t> done;
  for (const RunEvent& batch : told.Of(RunEvent::Kind::kBatchDone))
    done.push_back(batch.ghostsDone);
  ASSERT_FALSE(done.empty());
  EXPECT_EQ(done.back(), planned.ghosts.size());
  for (std::size_t batch = 0; batch < done.size(); ++batch)
    EXPECT_LE(done[batch] - (batch == 0 ? 0 : done[batch - 1]), 2 * limit);
}

INSTANTIATE_TEST_SUITE_P(Limits, PlanInBatches, testing::Values(1, 2, 3, 256));

// A ghost in an old folder that cannot be changed could not leave it: the plan says so, naming the
// read-only volume, and the run leaves it where it is, without copying it anywhere.
TEST(PlanOfALockedFolder, KeepsItsGhostsWhereTheyAre) {
  ScopedTmpfs volume(4u << 20);
  if (!volume.Mounted()) GTEST_SKIP() << volume.WhyNot();
  PosixFileSystem fs;
  Installation at(fs);
  at.state.oldRoot = volume.Path();
  WriteBytes(volume / "ghosts/bigmap01.grec", kText);
  WriteBytes(volume / "ghosts/bigmap01.boo_01", "b");
  ASSERT_EQ(RunTool({"mount", "-o", "remount,ro", volume.Path()}, at.dir / "mount.log"), 0);

  const WholePlan plan = Plan(fs, at);
  ASSERT_EQ(plan.ghosts.size(), 2u);
  for (const PlannedGhost& ghost : plan.ghosts)
    EXPECT_EQ(ghost.unmovable, Unmovable::kFolderReadOnlyVolume) << ghost.from;
  at.converter.OnConvert();
  for (const PlannedGhost& ghost : plan.ghosts) {
    const RunEvent* failed = at.events.About(RunEvent::Kind::kGhostFailed, ghost.from);
    ASSERT_NE(failed, nullptr) << ghost.from << testing::PrintToString(at.events.events);
    EXPECT_EQ(failed->unmovable, Unmovable::kFolderReadOnlyVolume);
  }
  EXPECT_TRUE(stdfs::is_empty(PathOf(at.New(""))));
  EXPECT_FALSE(at.converter.LastReport().SafeToDelete());
}

// Journals of the test's own, in its temporary folder.
class JournaledRunTest : public testing::Test {
 protected:
  JournaledRunTest() {
    setenv("XDG_STATE_HOME", (at.dir / "state").c_str(), 1);
    at.converter.WriteJournals(true);
    stdfs::create_directories(PathOf(at.New("")));
  }
  ~JournaledRunTest() override { unsetenv("XDG_STATE_HOME"); }

  Journal LastJournal() {
    Journal journal;
    EXPECT_EQ(ReadJournal(fs, at.converter.LastJournal(), journal), kSuccess);
    return journal;
  }

  PosixFileSystem fs;
  Installation at{fs};
};

// A ghost that stays leaves no journal line, so an undo never takes the file that is under its
// new name for it.
TEST_F(JournaledRunTest, AGhostWhoseNameIsTakenIsNotJournaled) {
  WriteBytes(at.Old("ghosts", "z01.boo_01"), "old ghost");
  WriteBytes(at.Old("ghosts", "y01.boo_01"), "moves");
  WriteBytes(at.New("ztv_ral_01.boo_01"), "the new installation's own");
  at.converter.OnConvert();
  const Journal journal = LastJournal();
  ASSERT_EQ(journal.entries.size(), 1u);
  EXPECT_EQ(journal.entries[0].oldPath, at.Old("ghosts", "y01.boo_01"));

  stdfs::remove(PathOf(at.Old("ghosts", "z01.boo_01")));
  EXPECT_TRUE(UndoRun(fs, journal, false).Complete());
  EXPECT_EQ(ReadBytes(at.New("ztv_ral_01.boo_01")), "the new installation's own");
  EXPECT_FALSE(stdfs::exists(PathOf(at.Old("ghosts", "z01.boo_01"))));
}

// The dry run of an undo says what the undo then does, even with the old installation gone: that
// it is gone.
TEST_F(JournaledRunTest, TheUndosDryRunPredictsTheUndo) {
  WriteBytes(at.Old("ghosts", "bigmap01.grec"), kText);
  WriteBytes(at.Old("ghosts", "z01.boo_01"), "z");
  WriteBytes(at.Old("ghosts_sib", "dune.grec"), "dune 1\n");
  at.converter.OnConvert();
  const Journal journal = LastJournal();
  stdfs::remove_all(PathOf(at.state.oldRoot));

  for (const bool dryRun : {true, false}) {
    const UndoResult result = UndoRun(fs, journal, dryRun);
    EXPECT_EQ(result.missingRoot, at.state.oldRoot);
    EXPECT_TRUE(result.oldRootMissing);
    EXPECT_TRUE(result.ghosts.empty());
    EXPECT_FALSE(result.Complete());
  }
  for (const JournalEntry& entry : journal.entries)
    EXPECT_TRUE(stdfs::exists(PathOf(entry.newPath))) << entry.newPath;
}

}  // namespace
}  // namespace korvane::test
