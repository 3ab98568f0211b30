// korvane_bench_win32 [folder] [ghosts]: the whole Convert command through the Win32 main window
// against the engine with a null user interface, each on a freshly generated installation of its
// own in the same folder. Needs a display (under Wine: xvfb-run).

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "bench/common/EngineRun.h"
#include "bench/common/GhostTree.h"
#include "bench/common/NullDoubles.h"
#include "bench/common/ScratchFolder.h"
#include "bench/common/Stopwatch.h"
#include "platform/NativeFileSystem.h"
#include "ui/win32/CConverterDlg.h"

namespace korvane::bench {
namespace {

// The main window with a user who presses Convert as soon as it opens, confirms at once and reads
// the summary without a pause (PromptBoxes): every other part of the command, the console and the
// painting included, is the window's own. The window closes when the command ends.
class PromptWindow : public CConverterDlg {
 public:
  using CConverterDlg::CConverterDlg;

  double seconds = 0;

  void CommandEnded(bool close) override {
    CConverterDlg::CommandEnded(close);
    UpdateWindow(Window());  // the last frame
    seconds = stopwatch_->Elapsed().wall;
    EndDialog(Window(), IDCANCEL);
  }

 protected:
  BOOL OnInitDialog() override {
    const BOOL result = CConverterDlg::OnInitDialog();
    PostMessageW(Window(), WM_COMMAND, IDOK, 0);
    return result;
  }
  void OnCommand(int id) override {
    if (id == IDOK) stopwatch_.emplace();
    CConverterDlg::OnCommand(id);
  }

 private:
  std::optional<Stopwatch> stopwatch_;
};

double TimeWindow(const GhostTree& tree, int ghosts) {
  // The window writes the journal of its run: beside the installations, as the engine's does.
  KeepJournalsBeside(tree);
  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  NullSettingsStore settings;
  PromptBoxes user;
  PromptWindow window(*fs, settings, {tree.oldRoot, tree.newRoot}, &user);
  window.RunModal(nullptr);
  CheckAllConverted(tree, ghosts, user.summary.find("error") != std::string::npos, "window");
  return window.seconds;
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  using namespace korvane::bench;
  const std::string parent = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  const int ghosts = argc > 2 ? std::stoi(argv[2]) : 2000;
  if (ghosts < 1) Fail("the number of ghosts must be at least 1");
  constexpr int kRounds = 3;

  double window = 1e300;
  double engine = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    ScratchFolder windowFolder(parent);
    ScratchFolder engineFolder(parent);
    const GhostTree windowTree = MakeGhostTree(windowFolder.Path(), ghosts);
    const GhostTree engineTree = MakeGhostTree(engineFolder.Path(), ghosts);
    // Alternate which goes first, so neither always finds the caches as the other left them.
    if (round % 2 == 0) {
      window = std::min(window, TimeWindow(windowTree, ghosts));
      engine = std::min(engine, TimeEngine(engineTree, ghosts, true).wall);
    } else {
      engine = std::min(engine, TimeEngine(engineTree, ghosts, true).wall);
      window = std::min(window, TimeWindow(windowTree, ghosts));
    }
  }
  std::cout << "ghosts: " << ghosts << " in " << parent << ", best of " << kRounds << " rounds\n"
            << std::fixed << std::setprecision(4) << "window: " << window << " s\n"
            << "engine: " << engine << " s\n"
            << std::setprecision(2) << "ratio: " << window / engine << "\n";
  return 0;
}
