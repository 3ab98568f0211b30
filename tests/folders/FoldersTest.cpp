#include "folders/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/NativeFileSystem.h"
#include "tests/support/MapSettingsStore.h"
#include "tests/support/RecordingUserInterface.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;

struct CheckCase {
  const char* what;
  std::vector<std::string>
      entries;          // relative to a temporary folder; a trailing '/' makes a folder
  const char* oldRoot;  // relative to the temporary folder
  const char* newRoot;
  enum { kPasses, kWarnsOld, kWarnsNew } result;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.what; }

class CheckFoldersTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckFoldersTest, ShowsOneWarningForTheFirstRootThatFails) {
  const CheckCase& c = GetParam();
  TempDir dir;
  for (const std::string& entry : c.entries) {
    if (entry.back() == '/')
      stdfs::create_directories(dir / entry);
    else
      WriteBytes(dir / entry, "");
  }
  const std::string oldRoot = dir / c.oldRoot;
  const std::string newRoot = dir / c.newRoot;
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  RecordingUserInterface ui;
  EXPECT_EQ(CheckFolders(fs, ui, oldRoot, newRoot), c.result == CheckCase::kPasses);
  std::vector<UiCall> warnings;
  if (c.result == CheckCase::kWarnsOld)
    warnings.push_back(Warn("Can't find valid Torvel 1.8 Mod at " + oldRoot));
  if (c.result == CheckCase::kWarnsNew)
    warnings.push_back(Warn("Can't find valid Torvel 1.9 Mod at " + newRoot));
  EXPECT_EQ(ui.calls, warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, CheckFoldersTest,
    testing::Values(
        CheckCase{"both ghost folders",
                  {"old/ghosts/", "old/ghosts_sib/", "new/system/"},
                  "old",
                  "new",
                  CheckCase::kPasses},
        CheckCase{"only ghosts_sib",
                  {"old/ghosts_sib/", "new/system/"},
                  "old",
                  "new",
                  CheckCase::kPasses},
        CheckCase{"a plain file named ghosts",
                  {"old/ghosts", "new/system/"},
                  "old",
                  "new",
                  CheckCase::kPasses},
        CheckCase{"names in another case",
                  {"old/Ghosts/", "new/SYSTEM/"},
                  "old",
                  "new",
                  CheckCase::kPasses},
        CheckCase{"one folder as both roots",
                  {"both/ghosts/", "both/system/"},
                  "both",
                  "both",
                  CheckCase::kPasses},
        CheckCase{"trailing separators, joined doubled",
                  {"old/ghosts/", "new/system/"},
                  "old/",
                  "new/",
                  CheckCase::kPasses},
        CheckCase{"both roots wrong", {"old/", "new/"}, "old", "new", CheckCase::kWarnsOld},
        CheckCase{"old root missing", {"new/system/"}, "missing", "new", CheckCase::kWarnsOld},
        CheckCase{"old root with a trailing separator, shown as given",
                  {"old/", "new/system/"},
                  "old/",
                  "new",
                  CheckCase::kWarnsOld},
        CheckCase{"no system", {"old/ghosts/", "new/"}, "old", "new", CheckCase::kWarnsNew},
        CheckCase{"system under the old root only",
                  {"old/ghosts/", "old/system/", "new/"},
                  "old",
                  "new",
                  CheckCase::kWarnsNew}));

TEST(FolderStorageTest, LoadsWhatWasSaved) {
  MapSettingsStore store;
  SaveFolders(store, "/games/torvel 1.8/", "/games/torvel 1.9");
  EXPECT_EQ(store.writes,
            (std::vector<MapSettingsStore::Key>{{"Paths", "OldTorvel"}, {"Paths", "NewTorvel"}}));
  const FolderPair pair = LoadFolders(store);
  EXPECT_EQ(pair.oldRoot, "/games/torvel 1.8/");
  EXPECT_EQ(pair.newRoot, "/games/torvel 1.9");
}

TEST(FolderStorageTest, LoadsMissingValuesAsEmpty) {
  MapSettingsStore store;
  FolderPair pair = LoadFolders(store);
  EXPECT_EQ(pair.oldRoot, "");
  EXPECT_EQ(pair.newRoot, "");

  store.Write("Paths", "NewTorvel", "/games/torvel 1.9");
  pair = LoadFolders(store);
  EXPECT_EQ(pair.oldRoot, "");
  EXPECT_EQ(pair.newRoot, "/games/torvel 1.9");
}

}  // namespace
}  // namespace korvane::test
