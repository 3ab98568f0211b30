/*
 * Checks which pairs of old and new roots may be converted, what the user is shown for a pair that
 * may not, and how the pair is saved and loaded. The parameterized test builds a small tree from a
 * table row, calls CheckFolders on the real file system and compares its result and the recorded
 * user interface calls with the row. The storage tests build no tree: they run SaveFolders and
 * LoadFolders against a MapSettingsStore.
 */
#include "ui/Folders.h"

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
  // Relative to a temporary folder; a trailing '/' makes a folder, "name -> target" a symbolic
  // link to target as written.
  std::vector<std::string> entries;
  const char* oldRoot;  // relative to the temporary folder
  const char* newRoot;
  // One value for the row, so a row can expect at most one warning. With both roots wrong it is
  // kWarnsOld: the old root's failure is the one shown.
  enum { kPasses, kWarnsOld, kWarnsNew, kOverlaps } result;
};

// Names the row when a test fails; without it GoogleTest would print the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.what; }

class CheckFoldersTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckFoldersTest, ShowsOneWarningForTheFirstRootThatFails) {
  const CheckCase& c = GetParam();
#ifdef _WIN32
  // Wine makes no symbolic links.
  for (const std::string& entry : c.entries)
    if (entry.find(" -> ") != std::string::npos) GTEST_SKIP() << "no symbolic links here";
#endif
  TempDir dir;
  // The entries are made in the order listed, and create_symlink makes no parent folders, so a
  // folder has to stand before a link inside it: "old/" comes before "old/ghosts ->
  // ../new/system/ghosts".
  for (const std::string& entry : c.entries) {
    // The target starts four characters after the position found, past " -> ". It is stored
    // unresolved, and a relative one counts from the link's own folder: "../new/system/ghosts" at
    // old/ghosts leads from old up and into new/system/ghosts. An entry must not be empty, since
    // back() below needs a character.
    if (const std::size_t arrow = entry.find(" -> "); arrow != std::string::npos)
      stdfs::create_symlink(entry.substr(arrow + 4), dir / entry.substr(0, arrow));
    else if (entry.back() == '/')
      stdfs::create_directories(dir / entry);
    else
      WriteBytes(dir / entry, "");
  }
  // The same strings go into the call and into the expected text, so a warning that tidied the
  // path, say by dropping the separator at the end of "old/", would fail the comparison.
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
  if (c.result == CheckCase::kOverlaps)
    warnings.push_back(Warn("Can't convert Torvel 1.8 Mod at " + oldRoot +
                            " into Torvel 1.9 Mod at " + newRoot +
                            " : their ghost folders overlap"));
  // Compares the whole list: with kPasses it is empty, so a pair that passes must show nothing,
  // and a refused one must show its warning and no second.
  EXPECT_EQ(ui.calls, warnings);
}

// Overlap is judged on the ghost folders, not on the roots. With "both" as both roots, ghosts come
// from both/ghosts and go to both/system/ghosts, which lie apart, so the pair passes. With
// new/system as the old root and new as the new one, source and destination are both
// new/system/ghosts, and the pair is refused.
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
                  CheckCase::kWarnsNew},
        CheckCase{"capitalised ghosts_sib and ghost folder",
                  {"old/GHOSTS_SIB/", "new/SYSTEM/Ghosts/"},
                  "old",
                  "new",
                  CheckCase::kPasses},
        // Ghosts converted into a folder the old installation also searches would be converted
        // again by the next run.
        CheckCase{"old root is the new system folder",
                  {"new/system/ghosts/"},
                  "new/system",
                  "new",
                  CheckCase::kOverlaps},
        CheckCase{"old root is the new system folder, ghost folder capitalised",
                  {"new/system/Ghosts/"},
                  "new/system",
                  "new",
                  CheckCase::kOverlaps},
        CheckCase{"new root inside an old ghost folder",
                  {"old/ghosts_sib/new/system/"},
                  "old",
                  "old/ghosts_sib/new",
                  CheckCase::kOverlaps},
        CheckCase{"old ghost folder linked to the new one",
                  {"old/", "new/system/ghosts/", "old/ghosts -> ../new/system/ghosts"},
                  "old",
                  "new",
                  CheckCase::kOverlaps},
        CheckCase{"new system linked into an old ghost folder",
                  {"old/ghosts/", "new/", "new/system -> ../old/ghosts"},
                  "old",
                  "new",
                  CheckCase::kOverlaps},
        // The ghost folder the run makes would be the old ghosts folder: a second run would
        // convert the converted ghosts again.
        CheckCase{"old root is the new system folder, no ghost folder yet",
                  {"new/system/ghosts_sib/"},
                  "new/system",
                  "new",
                  CheckCase::kOverlaps},
        // The exact name is the installation's folder; another case of it is not looked at.
        CheckCase{"exact old folder apart, capitalised one linked to the new ghost folder",
                  {"old/ghosts/", "new/system/ghosts/", "old/Ghosts -> ../new/system/ghosts"},
                  "old",
                  "new",
                  CheckCase::kPasses},
        CheckCase{"exact old folder linked to the new ghost folder, capitalised one apart",
                  {"old/Ghosts/", "new/system/ghosts/", "old/ghosts -> ../new/system/ghosts"},
                  "old",
                  "new",
                  CheckCase::kOverlaps},
        CheckCase{"exact new system apart, capitalised one linked into an old ghost folder",
                  {"old/ghosts/", "new/system/", "new/SYSTEM -> ../old/ghosts"},
                  "old",
                  "new",
                  CheckCase::kPasses}));

TEST(FolderStorageTest, LoadsWhatWasSaved) {
  MapSettingsStore store;
  SaveFolders(store, "/games/torvel 1.8/", "/games/torvel 1.9");
  // The order of the writes counts too: the old root first, then the new one, and no other key.
  EXPECT_EQ(store.writes,
            (std::vector<MapSettingsStore::Key>{{"Paths", "OldTorvel"}, {"Paths", "NewTorvel"}}));
  const FolderPair pair = LoadFolders(store);
  // The separator at the end and the space come back as they were saved.
  EXPECT_EQ(pair.oldRoot, "/games/torvel 1.8/");
  EXPECT_EQ(pair.newRoot, "/games/torvel 1.9");
}

TEST(FolderStorageTest, LoadsMissingValuesAsEmpty) {
  MapSettingsStore store;
  FolderPair pair = LoadFolders(store);
  EXPECT_EQ(pair.oldRoot, "");
  EXPECT_EQ(pair.newRoot, "");

  // With one key present the other still loads as empty: a missing value does not spoil the pair.
  store.Write("Paths", "NewTorvel", "/games/torvel 1.9");
  pair = LoadFolders(store);
  EXPECT_EQ(pair.oldRoot, "");
  EXPECT_EQ(pair.newRoot, "/games/torvel 1.9");
}

}  // namespace
}  // namespace korvane::test
