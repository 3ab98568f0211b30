// korvane_bench_qt [folder] [ghosts]: the whole Convert command through the Qt main window, on the
// offscreen platform, against the engine with a null user interface, both writing the journal of
// their run, each on a freshly generated installation of its own in the same folder (default
// /dev/shm).

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>

#include "bench/common/EngineRun.h"
#include "bench/common/GhostTree.h"
#include "bench/common/NullDoubles.h"
#include "bench/common/ScratchFolder.h"
#include "bench/common/Stopwatch.h"
#include "platform/NativeFileSystem.h"
#include "ui/qt/CConverterDlg.h"

namespace korvane::bench {
namespace {

double TimeWindow(const GhostTree& tree, int ghosts) {
  // The window writes the journal of its run: beside the installations, as the engine's does.
  KeepJournalsBeside(tree);
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  NullSettingsStore settings;
  // A user who confirms at once and reads the summary without a pause: every other part of the
  // command, the console and the painting included, is the window's own.
  PromptBoxes user;
  CConverterDlg window(fs, settings, {tree.oldRoot, tree.newRoot}, &user);
  window.show();
  QCoreApplication::processEvents();
  auto* convert = window.findChild<QPushButton*>(QStringLiteral("convert"));
  if (convert == nullptr) Fail("the main window has no Convert button");
  QEventLoop command;
  QObject::connect(&window, &CConverterDlg::commandEnded, &command, &QEventLoop::quit);
  const Stopwatch stopwatch;
  convert->click();
  command.exec();
  QCoreApplication::processEvents();  // the last frame
  const double seconds = stopwatch.Elapsed().wall;
  CheckAllConverted(tree, ghosts, user.summary.find("error") != std::string::npos, "window");
  return seconds;
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  using namespace korvane::bench;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  const std::string parent = argc > 1 ? argv[1] : "/dev/shm";
  const int ghosts = argc > 2 ? std::stoi(argv[2]) : 10000;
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
