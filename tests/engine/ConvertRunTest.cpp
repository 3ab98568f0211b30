#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/Plan.h"
#include "folders/InstallationLayout.h"
#include "platform/NativeFileSystem.h"
#include "tests/engine/Installation.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/support/ScopedUnreadable.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;
using Files = std::vector<std::string>;

const std::string kQuestion =
    "Are you sure you want to convert ghosts ?\r\n\r\nYou should back up your old ghosts before.";
const std::string kWaiting = "\r\n\r\nOK ... Waiting for user ...\r\n\r\n";
const std::string kAdvice =
    "It is now safe to delete your ghosts and ghosts_sib folders\t\r\nunder the torvel "
    "folder.\r\n(Make sure they are empty).";
const std::string kErrors = "There was/were error(s). Check console for informations.\t";

std::string GrecTotal(const std::string& set, int count) {
  return "Number of " + set + " .Grec Renamed, Edited and Moved : " + std::to_string(count) +
         "\t\r\n\r\n";
}

std::string BooTotal(const std::string& set, int count) {
  return "Number of " + set + " .boo_01 Renamed and Moved : " + std::to_string(count) + "\r\n";
}

// The line of a failed move or search, with the system's text for the error.
std::string ErrorLine(const std::string& subject, ErrorCode error) {
  return "*Error* : \"" + subject + "\" -> " + error.Text() + "\r\n";
}

class ConvertRunTest : public testing::Test {
 protected:
  std::string OkLine(const std::string& title, const std::string& base) {
    return "OK : \"" + title + "\" Renamed to \"" + base + "\" And moved to \"" + at.New("") +
           "\"\r\n";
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
  EXPECT_EQ(at.ui.calls, std::vector<UiCall>{Confirm(kQuestion)});
  EXPECT_EQ(at.state.Console(), "");
  EXPECT_EQ(at.AllFiles(), before);
  EXPECT_FALSE(stdfs::exists(at.New("")));
}

TEST_F(ConvertRunTest, AdvisesDeletingEmptyOldFolders) {
  stdfs::create_directories(at.Old("ghosts", ""));
  stdfs::create_directories(at.Old("ghosts_sib", ""));
  at.converter.OnConvert();
  EXPECT_EQ(at.state.Console(),
            "Number of Ral .Grec Renamed, Edited and Moved : 0\t\r\n\r\n"
            "Number of Ral .boo_01 Renamed and Moved : 0\r\n\r\n\r\n"
            "Number of Sib .Grec Renamed, Edited and Moved : 0\t\r\n\r\n"
            "Number of Sib .boo_01 Renamed and Moved : 0\r\n\r\n\r\n"
            "OK ... Waiting for user ...\r\n\r\n");
  EXPECT_EQ(at.ui.calls.back(),
            Inform("Number of Ral .Grec Renamed, Edited and Moved : 0\t\r\n\r\n"
                   "Number of Sib .Grec Renamed, Edited and Moved : 0\t\r\n\r\n\r\n\r\n"
                   "It is now safe to delete your ghosts and ghosts_sib folders\t\r\n"
                   "under the torvel folder.\r\n"
                   "(Make sure they are empty)."));
  EXPECT_FALSE(at.state.errorFlag);
  EXPECT_TRUE(stdfs::is_directory(at.New("")));
}

TEST_F(ConvertRunTest, ReportsEveryStepOfAMixedInstallationInOrder) {
  ghosts = at.MakeMixedInstallation();
  at.converter.OnConvert();

  const std::string ralOk = OkLine("bigmap01", "bigmap01_tv_ral");
  const std::string sibOk = OkLine("Dune7", "Dune7_tv_sib");
  const std::string pass1 = ralOk + GrecTotal("Ral", 1);
  const std::string pass2 = pass1 + BooTotal("Ral", 2);
  const std::string pass3 = pass2 + "\r\n\r\n" + sibOk + GrecTotal("Sib", 1);
  const std::string console = pass3 + BooTotal("Sib", 1) + kWaiting;
  EXPECT_EQ(at.state.Console(), console);
  EXPECT_EQ(at.ui.calls,
            (std::vector<UiCall>{
                Confirm(kQuestion), Publish(ralOk), Publish(pass1), ScrollToEnd(), Publish(pass2),
                ScrollToEnd(), Publish(pass2 + "\r\n\r\n" + sibOk), Publish(pass3), ScrollToEnd(),
                Publish(console), ScrollToEnd(),
                Inform(GrecTotal("Ral", 1) + GrecTotal("Sib", 1) + "\r\n\r\n" + kAdvice)}));
  EXPECT_FALSE(at.state.errorFlag);
  ExpectMixedInstallationConverted();
}

TEST_F(ConvertRunTest, FindsOnlyZerosOnASecondRun) {
  ghosts = at.MakeMixedInstallation();
  at.converter.OnConvert();
  const std::string first = at.state.Console();
  at.ui.calls.clear();
  at.converter.OnConvert();
  EXPECT_EQ(at.state.Console(), first + GrecTotal("Ral", 0) + BooTotal("Ral", 0) + "\r\n\r\n" +
                                    GrecTotal("Sib", 0) + BooTotal("Sib", 0) + kWaiting);
  EXPECT_EQ(at.ui.calls.back(),
            Inform(GrecTotal("Ral", 0) + GrecTotal("Sib", 0) + "\r\n\r\n" + kAdvice));
  EXPECT_FALSE(at.state.errorFlag);
  ExpectMixedInstallationConverted();
}

TEST_F(ConvertRunTest, CountsOnlyTheMovesThatSucceededInAFailingPass) {
  WriteBytes(at.Old("ghosts", "ab.grec"), "ab 1\r\n");
  WriteBytes(at.Old("ghosts", "xy.boo_01"), "old xy");
  WriteBytes(at.Old("ghosts", "zz.boo_01"), "old zz");
  WriteBytes(at.New("tv_ral_xy.boo_01"), "converted before");
  at.converter.OnConvert();
  EXPECT_EQ(at.state.Console(), OkLine("ab", "ab_tv_ral") + GrecTotal("Ral", 1) +
                                    ErrorLine(at.Old("ghosts", "xy.boo_01"), kFileExists) +
                                    BooTotal("Ral", 1) + "\r\n\r\n" + GrecTotal("Sib", 0) +
                                    BooTotal("Sib", 0) + kWaiting);
  EXPECT_EQ(at.ui.calls.back(),
            Inform(GrecTotal("Ral", 1) + GrecTotal("Sib", 0) + "\r\n\r\n" + kErrors));
  EXPECT_TRUE(at.state.errorFlag);
  EXPECT_EQ(ReadBytes(at.Old("ghosts", "xy.boo_01")), "old xy");
  EXPECT_EQ(ReadBytes(at.New("tv_ral_xy.boo_01")), "converted before");
  EXPECT_EQ(ReadBytes(at.New("tv_ral_zz.boo_01")), "old zz");
}

TEST_F(ConvertRunTest, ConvertsTheOnlyFileOfAGhostFolderOnce) {
  WriteBytes(at.Old("ghosts", "only.grec"), "only01 x\r\n");
  at.converter.OnConvert();
  EXPECT_EQ(at.AllFiles(), Files{"new/system/ghosts/only_tv_ral.grec"});
  EXPECT_EQ(ReadBytes(at.New("only_tv_ral.grec")), "onlytv_ral_01 x\r\n");
  EXPECT_NE(at.state.Console().find(GrecTotal("Ral", 1)), std::string::npos);
}

TEST_F(ConvertRunTest, ReportsEachGhostWhenTheDestinationCannotBeMade) {
  stdfs::remove(at.dir / "new/system");
  WriteBytes(at.Old("ghosts", "ab.grec"), "ab 1\r\n");
  WriteBytes(at.Old("ghosts_sib", "cd.boo_01"), "cd");
  at.converter.OnConvert();
  EXPECT_EQ(at.state.Console(), ErrorLine(at.Old("ghosts", "ab.grec"), kPathNotFound) +
                                    GrecTotal("Ral", 0) + BooTotal("Ral", 0) + "\r\n\r\n" +
                                    GrecTotal("Sib", 0) +
                                    ErrorLine(at.Old("ghosts_sib", "cd.boo_01"), kPathNotFound) +
                                    BooTotal("Sib", 0) + kWaiting);
  EXPECT_TRUE(at.state.errorFlag);
  EXPECT_EQ(at.AllFiles(), (Files{"old/ghosts/ab.grec", "old/ghosts_sib/cd.boo_01"}));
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

  const std::string sibGrecError =
      ErrorLine(at.Old("ghosts_sib", "*.grec"), ErrorCode::FromSystem(EACCES));
  const std::string beforeSib =
      OkLine("ab", "ab_tv_ral") + GrecTotal("Ral", 1) + BooTotal("Ral", 0) + "\r\n\r\n";
  EXPECT_EQ(at.state.Console(),
            beforeSib + sibGrecError + GrecTotal("Sib", 0) +
                ErrorLine(at.Old("ghosts_sib", "*.boo_01"), ErrorCode::FromSystem(EACCES)) +
                BooTotal("Sib", 0) + kWaiting);
  // Shown as soon as it is written.
  EXPECT_NE(std::find(at.ui.calls.begin(), at.ui.calls.end(), Publish(beforeSib + sibGrecError)),
            at.ui.calls.end());
  EXPECT_EQ(at.ui.calls.back(),
            Inform(GrecTotal("Ral", 1) + GrecTotal("Sib", 0) + "\r\n\r\n" + kErrors));
  EXPECT_TRUE(at.state.errorFlag);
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
  EXPECT_FALSE(at.state.errorFlag);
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
  EXPECT_EQ(at.ui.calls.back(),
            Inform(GrecTotal("Ral", 1) + GrecTotal("Sib", 1) + "\r\n\r\n" + kAdvice));
  EXPECT_NE(at.state.Console().find(BooTotal("Ral", 1)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SharedRootTest,
                         testing::Values(SharedRootCase{"old root is the new root", "root"},
                                         SharedRootCase{"old ghosts folder is the destination",
                                                        "root/system"}));

}  // namespace
}  // namespace korvane::test
