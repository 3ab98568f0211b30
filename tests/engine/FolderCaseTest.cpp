/*
 * Checks that folders whose names differ in case from the usual ones are found alike by the folder
 * check, the census and the conversion. Each layout builds a tree with one ghost for each of the
 * four passes, then takes the three steps in turn on the same roots and compares counts, events
 * and files. The layout with decoys needs a file system that tells names apart by case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/PosixFileSystem.h"
#include "tests/engine/Installation.h"
#include "ui/Folders.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;
using Files = std::vector<std::string>;

// The installation folders under their real names; the old root is <tmp>/old, the new one
// <tmp>/new. Folders named in `decoys` hold a ghost of their own that must stay where it is.
struct FolderCase {
  const char* what;
  const char* ralFolder;    // under the old root
  const char* sibFolder;    // under the old root
  const char* system;       // under the new root
  // When empty, the conversion itself has to make the folder, and destination then ends in the
  // lower-case name.
  const char* ghostFolder;  // under system, made beforehand unless empty
  const char* destination;  // where the ghosts go, under the new root
  Files decoys;             // relative to the temporary folder
};

// gtest finds this by argument lookup and prints the layout's description when a case fails.
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.what; }

class FolderCaseTest : public testing::TestWithParam<FolderCase> {
 protected:
  PosixFileSystem fs;
  Installation at{fs};
};

TEST_P(FolderCaseTest, CheckCensusAndRunUseTheSameFolders) {
  const FolderCase& c = GetParam();
  // An exact new/system would be preferred to SYSTEM and spoil the capitalised layouts. remove
  // takes away an empty folder but throws on one with content.
  stdfs::remove(at.dir / "new/system");
  const std::string oldRoot = at.state.oldRoot;
  const std::string newRoot = at.state.newRoot;
  stdfs::create_directories(newRoot + "/" + c.system);
  if (*c.ghostFolder != '\0')
    stdfs::create_directories(newRoot + "/" + c.system + "/" + c.ghostFolder);
  const std::string ral = oldRoot + "/" + c.ralFolder + "/";
  const std::string sib = oldRoot + "/" + c.sibFolder + "/";
  // The four titles differ, so the converted names cannot clash in the one destination folder they
  // share.
  WriteBytes(ral + "bigmap01.grec", "bigmap01 2\r\n");
  WriteBytes(ral + "xy.boo_01", "ral boo");
  WriteBytes(sib + "map02.grec", "map02 3\r\n");
  WriteBytes(sib + "map03.boo_01", "sib boo");
  // A decoy has a first word that could be tagged, so a conversion that wrongly took it in would
  // change its bytes or move it.
  for (const std::string& decoy : c.decoys) WriteBytes(at.dir / decoy, "decoy01 5\r\n");

  EXPECT_TRUE(CheckFolders(fs, at.ui, oldRoot, newRoot));
  EXPECT_EQ(at.ui.calls, std::vector<UiCall>{});

  at.converter.ReportOldGhosts();
  // Each old folder holds two files, a .grec and a .boo_01, yet its count is 1: the census does
  // not count every file.
  EXPECT_EQ(at.state.oldRalCount, 1);
  EXPECT_EQ(at.state.oldSibCount, 1);

  at.converter.OnConvert();
  const std::string destination = newRoot + "/" + c.destination + "/";
  // Each ghost is told as moved to the folder under its real name.
  std::vector<std::pair<std::string, std::string>> moved;
  for (const RunEvent& event : at.events.Of(RunEvent::Kind::kGhostMoved))
    moved.emplace_back(event.from, event.to);
  // The order is checked too: ral before sib, and .grec before .boo_01 within each. A .grec name
  // takes its tag before the extension, while a .boo_01 name takes it before the title's last two
  // characters, so map03 gives maptv_sib_03 and the two-character xy gives tv_ral_xy.
  EXPECT_EQ(moved, (std::vector<std::pair<std::string, std::string>>{
                       {ral + "bigmap01.grec", destination + "bigmap01_tv_ral.grec"},
                       {ral + "xy.boo_01", destination + "tv_ral_xy.boo_01"},
                       {sib + "map02.grec", destination + "map02_tv_sib.grec"},
                       {sib + "map03.boo_01", destination + "maptv_sib_03.boo_01"}}));
  const ConversionReport& report = at.converter.LastReport();
  EXPECT_EQ(report.result.moved, (PassCounts{1, 1, 1, 1}));
  EXPECT_TRUE(report.SafeToDelete()) << at.events.Problems();
  // Listing the whole folder also shows up a stray temporary file or a decoy's copy.
  EXPECT_EQ(ListNames(destination), (Files{"bigmap01_tv_ral.grec", "map02_tv_sib.grec",
                                           "maptv_sib_03.boo_01", "tv_ral_xy.boo_01"}));
  // In a .grec the first word of the content is tagged as well as the file name: map02 becomes
  // maptv_sib_02.
  EXPECT_EQ(ReadBytes(destination + "bigmap01_tv_ral.grec"), "bigmaptv_ral_01 2\r\n");
  EXPECT_EQ(ReadBytes(destination + "map02_tv_sib.grec"), "maptv_sib_02 3\r\n");
  EXPECT_EQ(ListNames(ral), Files{});
  EXPECT_EQ(ListNames(sib), Files{});
  for (const std::string& decoy : c.decoys) EXPECT_EQ(ReadBytes(at.dir / decoy), "decoy01 5\r\n");
}

// The first two layouts differ only in whether the ghost folder exists, which decides between a
// new ghosts and the existing Ghosts. In the third, each decoy sits behind one wrong turn: the ral
// folder, the sib folder, the system folder and the ghost folder under it.
INSTANTIATE_TEST_SUITE_P(Layouts, FolderCaseTest,
                         testing::Values(FolderCase{"capitalised folders, no ghost folder yet",
                                                    "Ghosts",
                                                    "GHOSTS_SIB",
                                                    "SYSTEM",
                                                    "",
                                                    "SYSTEM/ghosts",
                                                    {}},
                                         FolderCase{"capitalised folders, an existing ghost folder",
                                                    "Ghosts",
                                                    "GHOSTS_SIB",
                                                    "SYSTEM",
                                                    "Ghosts",
                                                    "SYSTEM/Ghosts",
                                                    {}},
                                         // Every step takes the exact name over another case of it.
                                         FolderCase{"exact and capitalised names side by side",
                                                    "ghosts",
                                                    "ghosts_sib",
                                                    "system",
                                                    "ghosts",
                                                    "system/ghosts",
                                                    {"old/Ghosts/decoy01.grec",
                                                     "old/GHOSTS_SIB/decoy02.grec",
                                                     "new/SYSTEM/ghosts/decoy03.grec",
                                                     "new/system/Ghosts/decoy04.grec"}}));

}  // namespace
}  // namespace korvane::test
