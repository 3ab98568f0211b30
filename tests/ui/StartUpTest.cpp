/*
 * Runs StartUp once for each case in the table at the end: a pair of stored roots, the answers
 * given to the dialog and what must follow from them. The cases use short folder names, which the
 * fixture turns into real paths, so one table serves for input and expected output. A callback
 * takes the place of the main window and records the pair it gets.
 */
#include "ui/StartUp.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "platform/NativeFileSystem.h"
#include "tests/support/MapSettingsStore.h"
#include "tests/support/RecordingUserInterface.h"
#include "tests/support/ScriptedFolderDialog.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

using Shown = std::pair<std::string, std::string>;

// Names stand for folders of one temporary folder: "old" holds ghosts, "new" holds system,
// "bare" holds nothing; "" stays empty.
struct StartUpCase {
  const char* name;
  Shown stored;
  // One for each time the dialog is shown; the entries that go with a cancel are not used.
  std::vector<std::pair<Shown, bool>> answers;  // the entries the user leaves, then OK or cancel
  // What the dialog opens with each time: the stored pair first, then the entries just refused.
  std::vector<Shown> expectedShows;
  std::vector<std::string> expectedWarnings;
  std::optional<Shown> expectedMainWindow;
};

std::ostream& operator<<(std::ostream& out, const StartUpCase& c) { return out << c.name; }

class StartUpTest : public ::testing::TestWithParam<StartUpCase> {
 protected:
  StartUpTest() {
    WriteBytes(temp_ / "old/ghosts/a.grec", "a b");
    WriteBytes(temp_ / "new/system/readme", "");
    // The file is there to make bare exist, so it is refused for what it lacks and not for being
    // absent.
    WriteBytes(temp_ / "bare/readme", "");
  }

  // An empty name must stay empty, since joined to temp_ it would no longer stand for a missing
  // entry.
  std::string Root(const std::string& name) const { return name.empty() ? name : temp_ / name; }
  Shown Roots(const Shown& names) const { return {Root(names.first), Root(names.second)}; }

  TempDir temp_;
  const std::unique_ptr<FileSystem> nativeFs_ = NativeFileSystem();
  FileSystem& fs_ = *nativeFs_;
};

TEST_P(StartUpTest, AsksUntilThePairPassesThenRunsTheMainWindow) {
  const StartUpCase& c = GetParam();
  MapSettingsStore settings;
  // An empty name leaves its key out, as on a first start. The values go straight into the map, so
  // writes holds nothing but what StartUp itself writes.
  if (!c.stored.first.empty()) settings.values[{"Paths", "OldTorvel"}] = Root(c.stored.first);
  if (!c.stored.second.empty()) settings.values[{"Paths", "NewTorvel"}] = Root(c.stored.second);
  const auto storedBefore = settings.values;

  std::vector<ScriptedFolderDialog::Answer> answers;
  for (const auto& [entries, ok] : c.answers) {
    answers.push_back(ok ? ScriptedFolderDialog::Accept(Root(entries.first), Root(entries.second))
                         : ScriptedFolderDialog::Cancel());
  }
  ScriptedFolderDialog dialog(answers);
  RecordingUserInterface boxes;
  std::optional<Shown> mainWindow;

  const bool ran = StartUp(settings, fs_, boxes, dialog, [&](const FolderPair& pair) {
    mainWindow = Shown(pair.oldRoot, pair.newRoot);
  });

  std::vector<Shown> expectedShows;
  for (const Shown& names : c.expectedShows) expectedShows.push_back(Roots(names));
  EXPECT_EQ(dialog.shown, expectedShows);
  std::vector<UiCall> expectedWarnings;
  for (const std::string& text : c.expectedWarnings) {
    // Splits after the first " at ", which each expected warning must contain: in "Can't find
    // valid Torvel 1.8 Mod at bare" it is found at 31, so at is 35, and "bare" is replaced by its
    // full path.
    const std::size_t at = text.find(" at ") + 4;
    expectedWarnings.push_back(Warn(text.substr(0, at) + Root(text.substr(at))));
  }
  EXPECT_EQ(boxes.calls, expectedWarnings);
  EXPECT_EQ(ran, c.expectedMainWindow.has_value());
  if (c.expectedMainWindow) {
    EXPECT_EQ(mainWindow, Roots(*c.expectedMainWindow));
  } else {
    EXPECT_FALSE(mainWindow);
  }
  // The main window stores the pair when it takes it; the start-up never writes.
  EXPECT_TRUE(settings.writes.empty());
  EXPECT_EQ(settings.values, storedBefore);
}

// In the stale case the dialog opens with bare and new, the user accepts, one warning follows and
// the same entries come back; old and new then pass. When both roots are bare only the old one is
// warned about, so one refusal gives one warning. The lambda names each test after its case, so
// the names must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpTest,
    ::testing::Values(StartUpCase{"StoredPairAcceptedAsShown",
                                  {"old", "new"},
                                  {{{"old", "new"}, true}},
                                  {{"old", "new"}},
                                  {},
                                  Shown{"old", "new"}},
                      StartUpCase{"FirstStartOpensEmpty",
                                  {"", ""},
                                  {{{"old", "new"}, true}},
                                  {{"", ""}},
                                  {},
                                  Shown{"old", "new"}},
                      StartUpCase{"CancelEndsWithoutMainWindow",
                                  {"old", "new"},
                                  {{{}, false}},
                                  {{"old", "new"}},
                                  {},
                                  std::nullopt},
                      StartUpCase{"StalePairWarnsAndShowsTheEntriesAgain",
                                  {"bare", "new"},
                                  {{{"bare", "new"}, true}, {{"old", "new"}, true}},
                                  {{"bare", "new"}, {"bare", "new"}},
                                  {"Can't find valid Torvel 1.8 Mod at bare"},
                                  Shown{"old", "new"}},
                      StartUpCase{"BadNewRootWarnsAboutTheNewRoot",
                                  {"", ""},
                                  {{{"old", "bare"}, true}, {{"old", "new"}, true}},
                                  {{"", ""}, {"old", "bare"}},
                                  {"Can't find valid Torvel 1.9 Mod at bare"},
                                  Shown{"old", "new"}},
                      StartUpCase{"RefusedThenCancelled",
                                  {"", ""},
                                  {{{"bare", "bare"}, true}, {{}, false}},
                                  {{"", ""}, {"bare", "bare"}},
                                  {"Can't find valid Torvel 1.8 Mod at bare"},
                                  std::nullopt}),
    [](const ::testing::TestParamInfo<StartUpCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane::test
