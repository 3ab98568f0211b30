#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/support/RecordingUndoProgress.h"
#include "tests/support/RecordingUserInterface.h"
#include "tests/support/TempDir.h"
#include "ui/PreviewUndo.h"

namespace korvane::test {
namespace {

constexpr const char* kNeverMoved = "its name cannot be kept exactly: never moved";

// A ghost whose name the system hands over only as a rendering (a Windows name no UTF-8 text
// gives back) is refused by the plan: the preview and the run say so, it stays untouched, its
// run's journal never names it, and the undo puts back every other ghost.
TEST(InexactNameTest, AGhostWhoseNameIsNotKeptIsNeverMovedAndTheRunIsUndone) {
  TempDir temp;
  WriteBytes(temp / "old/ghosts/a.grec", "a b");
  WriteBytes(temp / "old/ghosts/b.boo_01", "boo");
  WriteBytes(temp / "old/ghosts_sib/c.grec", "c d");
  WriteBytes(temp / "new/system/readme", "");
  const std::unique_ptr<FileSystem> native = NativeFileSystem();
  FaultInjectingFileSystem fs(*native);
  fs.HandOverInexact("b.boo_01");
  RecordingUserInterface ui;
  RecordingUndoProgress progress;
  Converter converter(ui, fs);
  converter.state.oldRoot = temp / "old";
  converter.state.newRoot = temp / "new";
  converter.WriteJournals(true);
  const std::string kept = temp / "old/ghosts/b.boo_01";

  OnPreview(converter, fs);
  const std::string& planned = converter.state.Console();
  EXPECT_NE(planned.find("keep \"" + kept + "\" -> \""), std::string::npos) << planned;
  EXPECT_NE(planned.find(std::string("  problem: ") + kNeverMoved + "\r\n"), std::string::npos)
      << planned;
  const std::vector<std::string> summary = ui.Texts(UiCall::Kind::kInform);
  ASSERT_EQ(summary.size(), 1u);
  EXPECT_NE(summary[0].find("\"" + kept + "\": " + kNeverMoved), std::string::npos) << summary[0];

  converter.OnConvert();
  const std::string& console = converter.state.Console();
  EXPECT_NE(console.find(kNeverMoved), std::string::npos) << console;
  EXPECT_EQ(converter.LastReport().result.moved, (PassCounts{1, 0, 1, 0}));
  EXPECT_EQ(ReadBytes(kept), "boo");
  ASSERT_FALSE(converter.LastJournal().empty());
  EXPECT_EQ(ReadBytes(converter.LastJournal()).find("b.boo_01"), std::string::npos);

  ui.calls.clear();
  OnUndo(converter, fs, progress);
  EXPECT_EQ(ui.Texts(UiCall::Kind::kWarn), std::vector<std::string>{});
  const std::vector<std::string> undone = ui.Texts(UiCall::Kind::kInform);
  ASSERT_EQ(undone.size(), 1u);
  EXPECT_EQ(undone[0].rfind("Number of ghosts back : 2\t\r\n", 0), 0u) << undone[0];
  EXPECT_EQ(ReadBytes(temp / "old/ghosts/a.grec"), "a b");
  EXPECT_EQ(ReadBytes(temp / "old/ghosts_sib/c.grec"), "c d");
  EXPECT_EQ(ReadBytes(kept), "boo");
  EXPECT_FALSE(CanUndo(converter, fs));
}

}  // namespace
}  // namespace korvane::test
