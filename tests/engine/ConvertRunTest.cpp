#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/Plan.h"
#include "engine/Preview.h"
#include "folders/InstallationLayout.h"
#include "platform/NativeFileSystem.h"
#include "tests/engine/Installation.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/support/ScopedUnreadable.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;
using Files = std::vector<std::string>;

using Kind = UiCall::Kind;

// What each pass told as moved, old path and new path, each pass sorted (a folder's order is the
// volume's); a ghost told after its pass ended, or out of its pass, fails the test.
std::vector<std::vector<std::pair<std::string, std::string>>> MovedByPass(
    const RecordingRunEvents& events) {
  std::vector<std::vector<std::pair<std::string, std::string>>> moved(kPassCount);
  std::size_t ended = 0;
  for (const RunEvent& event : events.events) {
    if (event.kind == RunEvent::Kind::kPassEnded) ++ended;
    if (event.kind != RunEvent::Kind::kGhostMoved) continue;
    EXPECT_EQ(event.pass, ended) << event.from;
    if (event.pass < moved.size()) moved[event.pass].emplace_back(event.from, event.to);
  }
  for (auto& pass : moved) std::sort(pass.begin(), pass.end());
  return moved;
}

class ConvertRunTest : public testing::Test {
 protected:
  // The report of the last run, which must have gone through with the totals given.
  const ConversionReport& Report(const PassCounts& moved) {
    const ConversionReport& report = at.converter.LastReport();
    EXPECT_EQ(at.converter.LastRun(), Converter::RunOutcome::kDone);
    EXPECT_EQ(report.result.moved, moved);
    EXPECT_EQ(at.events.Of(RunEvent::Kind::kRunEnded).size(), 1u);
    return report;
  }

  void ExpectMixedInstallationConverted() {
    EXPECT_EQ(
        at.AllFiles(),
        (Files{"new/system/ghosts/Dune7_tv_sib.grec", "new/system/ghosts/bigmap01_tv_ral.grec",
               "new/system/ghosts/bigmaptv_ral_01.boo_01", "new/system/ghosts/duntv_sib_e7.boo_01",
               "new/system/ghosts/tv_ral_x.boo_01", "old/ghosts/readme.txt"}));
    for (const Ghost& ghost : ghosts) EXPECT_EQ(ReadBytes(ghost.newPath), ghost.converted);
  }

  const std::unique_ptr<FileSystem> nativeReal = NativeFileSystem();
  FileSystem& real = *nativeReal;
  FaultInjectingFileSystem fs{real};  // passes every call on unless told to fail
  Installation at{fs};
  std::vector<Ghost> ghosts;
};

TEST_F(ConvertRunTest, ChangesNothingWhenCancelled) {
  ghosts = at.MakeMixedInstallation();
  const Files before = at.AllFiles();
  at.ui.confirmAnswer = false;
  at.converter.OnConvert();
  EXPECT_EQ(at.ui.Kinds(), std::vector<Kind>{Kind::kConfirm});
  EXPECT_EQ(at.converter.LastRun(), Converter::RunOutcome::kCancelled);
  EXPECT_TRUE(at.events.events.empty());
  EXPECT_EQ(at.AllFiles(), before);
  EXPECT_FALSE(stdfs::exists(at.New("")));
}

TEST_F(ConvertRunTest, AdvisesDeletingEmptyOldFolders) {
  stdfs::create_directories(at.Old("ghosts", ""));
  stdfs::create_directories(at.Old("ghosts_sib", ""));
  at.converter.OnConvert();
  EXPECT_TRUE(Report({0, 0, 0, 0}).SafeToDelete()) << at.events.Problems();
  EXPECT_EQ(at.events.Of(RunEvent::Kind::kPassEnded).size(), kPassCount);
  EXPECT_TRUE(at.events.Ghosts().empty());
  EXPECT_EQ(at.ui.calls.back().kind, Kind::kInform);
  EXPECT_TRUE(stdfs::is_directory(at.New("")));
}

TEST_F(ConvertRunTest, ReportsEveryStepOfAMixedInstallationInOrder) {
  ghosts = at.MakeMixedInstallation();
  at.converter.OnConvert();

  using Moves = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(MovedByPass(at.events), (std::vector<Moves>{{{ghosts[0].oldPath, ghosts[0].newPath}},
                                                        {{ghosts[1].oldPath, ghosts[1].newPath},
                                                         {ghosts[2].oldPath, ghosts[2].newPath}},
                                                        {{ghosts[3].oldPath, ghosts[3].newPath}},
                                                        {{ghosts[4].oldPath, ghosts[4].newPath}}}));
  for (const RunEvent& moved : at.events.Of(RunEvent::Kind::kGhostMoved))
    EXPECT_EQ(moved.how.content, RewrittenMove::Content::kRewritten) << moved.from;
  EXPECT_TRUE(Report({1, 2, 1, 1}).SafeToDelete()) << at.events.Problems();
  // The console is shown after each .grec moved and after each pass, and scrolled to its end
  // after each pass, before the summary.
  EXPECT_EQ(
      at.ui.Kinds(),
      (std::vector<Kind>{Kind::kConfirm, Kind::kPublish, Kind::kPublish, Kind::kScrollToEnd,
                         Kind::kPublish, Kind::kScrollToEnd, Kind::kPublish, Kind::kPublish,
                         Kind::kScrollToEnd, Kind::kPublish, Kind::kScrollToEnd, Kind::kInform}));
  ExpectMixedInstallationConverted();
}

TEST_F(ConvertRunTest, FindsOnlyZerosOnASecondRun) {
  ghosts = at.MakeMixedInstallation();
  at.converter.OnConvert();
  at.events.events.clear();
  at.converter.OnConvert();
  EXPECT_TRUE(Report({0, 0, 0, 0}).SafeToDelete()) << at.events.Problems();
  EXPECT_TRUE(at.events.Ghosts().empty()) << testing::PrintToString(at.events.events);
  ExpectMixedInstallationConverted();
}

TEST_F(ConvertRunTest, CountsOnlyTheMovesThatSucceededInAFailingPass) {
  WriteBytes(at.Old("ghosts", "ab.grec"), "ab 1\r\n");
  WriteBytes(at.Old("ghosts", "xy.boo_01"), "old xy");
  WriteBytes(at.Old("ghosts", "zz.boo_01"), "old zz");
  WriteBytes(at.New("tv_ral_xy.boo_01"), "converted before");
  at.converter.OnConvert();
  const ConversionReport& report = Report({1, 1, 0, 0});
  EXPECT_EQ(report.failed, 1);
  EXPECT_FALSE(report.SafeToDelete());
  const RunEvent* failed =
      at.events.About(RunEvent::Kind::kGhostFailed, at.Old("ghosts", "xy.boo_01"));
  ASSERT_NE(failed, nullptr) << testing::PrintToString(at.events.events);
  EXPECT_EQ(failed->code, kFileExists);
  EXPECT_EQ(at.events.Of(RunEvent::Kind::kGhostFailed).size(), 1u);
  EXPECT_EQ(ReadBytes(at.Old("ghosts", "xy.boo_01")), "old xy");
  EXPECT_EQ(ReadBytes(at.New("tv_ral_xy.boo_01")), "converted before");
  EXPECT_EQ(ReadBytes(at.New("tv_ral_zz.boo_01")), "old zz");
}

TEST_F(ConvertRunTest, ConvertsTheOnlyFileOfAGhostFolderOnce) {
  WriteBytes(at.Old("ghosts", "only.grec"), "only01 x\r\n");
  at.converter.OnConvert();
  EXPECT_EQ(at.AllFiles(), Files{"new/system/ghosts/only_tv_ral.grec"});
  EXPECT_EQ(ReadBytes(at.New("only_tv_ral.grec")), "onlytv_ral_01 x\r\n");
  EXPECT_EQ(at.events.Ghosts().size(), 1u) << testing::PrintToString(at.events.events);
  Report({1, 0, 0, 0});
}

// A destination folder that cannot be made stops the run before any ghost, with one error that
// names the folder and its real cause, not a failure of each ghost.
TEST_F(ConvertRunTest, StopsBeforeAnyGhostWhenTheDestinationCannotBeMade) {
  stdfs::remove(at.dir / "new/system");
  WriteBytes(at.Old("ghosts", "ab.grec"), "ab 1\r\n");
  WriteBytes(at.Old("ghosts_sib", "cd.boo_01"), "cd");
  at.converter.OnConvert();
  const ConversionReport& report = at.converter.LastReport();
  EXPECT_EQ(report.outcome, ConversionReport::Outcome::kNoGhostFolder);
  EXPECT_EQ(report.busy, at.New("").substr(0, at.New("").size() - 1));
  // The system's own code: the one it has for a missing folder on the way.
  EXPECT_EQ(report.folderError.Native(), ErrorCode(kPathNotFound).Native());
  EXPECT_FALSE(report.SafeToDelete());
  EXPECT_TRUE(at.events.events.empty());
  ASSERT_FALSE(at.ui.calls.empty());
  EXPECT_EQ(at.ui.calls.back().kind, UiCall::Kind::kWarn);
  EXPECT_NE(at.ui.calls.back().text.find(report.busy), std::string::npos);
  EXPECT_EQ(at.AllFiles(), (Files{"old/ghosts/ab.grec", "old/ghosts_sib/cd.boo_01"}));
}

// An old ghost folder that is the new one reached by another path is refused as such, in the
// preview and the run, before any lock is taken: its lock would conflict with itself.
TEST_F(ConvertRunTest, RefusesAnOldGhostFolderThatIsTheNewOne) {
  WriteBytes(at.Old("ghosts", "ab.grec"), "ab 1\r\n");
  const std::string oldFolder = at.dir / "old/ghosts";
  const std::string newFolder = at.dir / "new/system/ghosts";
  stdfs::create_directories(PathOf(at.dir / "new/system"));
  std::error_code linked;
  stdfs::create_directory_symlink(PathOf(oldFolder), PathOf(newFolder), linked);
  if (linked) GTEST_SKIP() << "cannot make a link here: " << linked.message();

  const Preview preview = PreviewConversion(fs, at.dir / "old", at.dir / "new", PreviewLocks::kHold,
                                            [](const auto&, const auto&) {});
  EXPECT_EQ(preview.lockError, kSuccess);
  ASSERT_EQ(preview.folderProblems.size(), 1u);
  EXPECT_EQ(preview.folderProblems[0].kind, FolderProblem::Kind::kSameFolder);
  EXPECT_EQ(preview.folderProblems[0].folder, oldFolder);
  EXPECT_EQ(preview.folderProblems[0].other, newFolder);
  EXPECT_TRUE(OutlineOf(preview).errors);
  EXPECT_EQ(OutlineOf(preview).totals, (PassCounts{0, 0, 0, 0}));

  at.converter.OnConvert();
  const ConversionReport& report = at.converter.LastReport();
  EXPECT_EQ(report.outcome, ConversionReport::Outcome::kSameFolder);
  EXPECT_EQ(report.busy, oldFolder);
  EXPECT_EQ(report.ghostFolder, newFolder);
  EXPECT_TRUE(at.events.events.empty());
  ASSERT_FALSE(at.ui.calls.empty());
  EXPECT_EQ(at.ui.calls.back().kind, UiCall::Kind::kWarn);
  EXPECT_NE(at.ui.calls.back().text.find("are one folder"), std::string::npos)
      << at.ui.calls.back().text;
  EXPECT_EQ(ReadBytes(at.Old("ghosts", "ab.grec")), "ab 1\r\n");
}

TEST_F(ConvertRunTest, ReportsAGhostFolderThatCannotBeRead) {
  WriteBytes(at.Old("ghosts", "ab.grec"), "ab 1\r\n");
  WriteBytes(at.Old("ghosts_sib", "cd.grec"), "cd 1\r\n");
  WriteBytes(at.Old("ghosts_sib", "ef.boo_01"), "ef");
  bool forced = false;
  {
    ScopedUnreadable locked(at.Old("ghosts_sib", ""));
    // Permission bits do not keep root out: there the refusal is forced on the two searches of
    // ghosts_sib.
    forced = !locked.Refused();
    if (forced) {
      fs.FailFindOf(at.Old("ghosts_sib", "*.grec"), ErrorCode::FromSystem(EACCES));
      fs.FailFindOf(at.Old("ghosts_sib", "*.boo_01"), ErrorCode::FromSystem(EACCES));
    }
    at.converter.OnConvert();
  }
  SCOPED_TRACE(forced ? "refusal forced: permission bits do not keep this user out"
                      : "folder really unreadable");

  EXPECT_FALSE(Report({1, 0, 0, 0}).SafeToDelete());
  std::vector<std::pair<std::string, ErrorCode>> searches;
  for (const RunEvent& event : at.events.Of(RunEvent::Kind::kSearchFailed))
    searches.emplace_back(event.from, event.code);
  EXPECT_EQ(searches, (std::vector<std::pair<std::string, ErrorCode>>{
                          {at.Old("ghosts_sib", "*.grec"), ErrorCode::FromSystem(EACCES)},
                          {at.Old("ghosts_sib", "*.boo_01"), ErrorCode::FromSystem(EACCES)}}));
  EXPECT_EQ(at.events.From(RunEvent::Kind::kGhostMoved), Files{at.Old("ghosts", "ab.grec")});
  // Each failed search is shown as soon as it is told, before its pass's total.
  EXPECT_EQ(at.ui.Kinds(),
            (std::vector<Kind>{Kind::kConfirm, Kind::kPublish, Kind::kPublish, Kind::kScrollToEnd,
                               Kind::kPublish, Kind::kScrollToEnd, Kind::kPublish, Kind::kPublish,
                               Kind::kScrollToEnd, Kind::kPublish, Kind::kPublish,
                               Kind::kScrollToEnd, Kind::kInform}));
  EXPECT_EQ(at.AllFiles(), (Files{"new/system/ghosts/ab_tv_ral.grec", "old/ghosts_sib/cd.grec",
                                  "old/ghosts_sib/ef.boo_01"}));
  EXPECT_EQ(ReadBytes(at.Old("ghosts_sib", "cd.grec")), "cd 1\r\n");
  EXPECT_EQ(ReadBytes(at.Old("ghosts_sib", "ef.boo_01")), "ef");
}

// A search that fails after handing over some names is no listing: the plan keeps none of them, so
// their ghosts stay where they are and the old folders are never called safe to delete.
TEST_F(ConvertRunTest, PlansNoGhostOfASearchThatFailedPartway) {
  WriteBytes(at.Old("ghosts", "ab.grec"), "ab 1\r\n");
  WriteBytes(at.Old("ghosts_sib", "cd.grec"), "cd 1\r\n");
  WriteBytes(at.Old("ghosts_sib", "ef.grec"), "ef 1\r\n");
  fs.FailFindOf(at.Old("ghosts_sib", "*.grec"), kInputOutput);

  ConversionPlan plan = PlanConversion(fs, PlanPasses(fs, at.state.oldRoot),
                                       NewGhostFolder(fs, at.state.newRoot), true);
  EXPECT_EQ(plan.passes[2].searchError, kInputOutput);
  EXPECT_EQ(plan.Ghosts(), 1u);
  Files planned;
  for (PlannedGhost ghost; PlanNext(fs, plan, ghost);) planned.push_back(ghost.from);
  EXPECT_EQ(planned, Files{at.Old("ghosts", "ab.grec")});
  EXPECT_TRUE(plan.errors);
}

// A run killed on a file system without anonymous files leaves its copy under a temporary name;
// only names made that way are removed, whatever the case of the destination folder's name.
TEST_F(ConvertRunTest, RemovesTheTemporaryFilesAKilledRunLeft) {
#ifdef _WIN32
  GTEST_SKIP() << "the look-alike names differ only in case, which makes them one file here";
#endif
  stdfs::remove(at.dir / "new/system");
  const std::string destination = at.state.newRoot + "/SYSTEM/Ghosts/";
  const std::vector<std::string> kept = {".korvane-a1B2c3D4e5F6.TMP", ".korvane-a1B2c3D4e5F.tmp",
                                         ".korvane-a1B2c3D4e5F6.tmp.grec",
                                         "korvane-a1B2c3D4e5F6.tmp", "my.korvane-a1B2c3D4e5F6.tmp"};
  for (const std::string& name : kept) WriteBytes(destination + name, "user file");
  WriteBytes(destination + ".korvane-a1B2c3D4e5F6.tmp", "bigmaptv_ral_01 2 17\r\n");
  WriteBytes(destination + ".korvane-000000000000.tmp", "");
  WriteBytes(at.Old("ghosts", "ab.grec"), "ab 1\r\n");
  at.converter.OnConvert();

  std::vector<std::string> expected = kept;
  expected.push_back("ab_tv_ral.grec");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListNames(destination), expected);
  for (const std::string& name : kept) EXPECT_EQ(ReadBytes(destination + name), "user file");
  EXPECT_TRUE(at.converter.LastReport().SafeToDelete()) << at.events.Problems();
}

// Ghosts moved into a folder the same run searches are converted once.
struct SharedRootCase {
  const char* what;
  const char* oldRoot;  // relative to the temporary folder; the new root is "root"
};

void PrintTo(const SharedRootCase& c, std::ostream* out) { *out << c.what; }

class SharedRootTest : public testing::TestWithParam<SharedRootCase> {
 protected:
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  Installation at{fs};
};

TEST_P(SharedRootTest, ConvertsEachGhostOnce) {
  at.state.newRoot = at.dir / "root";
  at.state.oldRoot = at.dir / GetParam().oldRoot;
  stdfs::create_directories(PathOf(at.state.newRoot + kSeparator + "system"));
  WriteBytes(at.Old("ghosts", "bigmap01.grec"), "bigmap01 2\r\n");
  WriteBytes(at.Old("ghosts", "xy.boo_01"), "ral boo");
  WriteBytes(at.Old("ghosts_sib", "map02.grec"), "map02 3\r\n");
  at.converter.OnConvert();
  EXPECT_EQ(ListNames(at.New("")),
            (Files{"bigmap01_tv_ral.grec", "map02_tv_sib.grec", "tv_ral_xy.boo_01"}));
  EXPECT_EQ(ReadBytes(at.New("bigmap01_tv_ral.grec")), "bigmaptv_ral_01 2\r\n");
  EXPECT_EQ(ReadBytes(at.New("map02_tv_sib.grec")), "maptv_sib_02 3\r\n");
  EXPECT_EQ(ReadBytes(at.New("tv_ral_xy.boo_01")), "ral boo");
  EXPECT_EQ(at.converter.LastReport().result.moved, (PassCounts{1, 1, 1, 0}));
  EXPECT_TRUE(at.converter.LastReport().SafeToDelete()) << at.events.Problems();
}

INSTANTIATE_TEST_SUITE_P(Layouts, SharedRootTest,
                         testing::Values(SharedRootCase{"old root is the new root", "root"},
                                         SharedRootCase{"old ghosts folder is the destination",
                                                        "root/system"}));

}  // namespace
}  // namespace korvane::test
