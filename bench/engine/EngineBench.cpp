// korvane_bench_engine [folder] [ghosts]: a whole conversion by the engine against the bare
// system calls doing the same work, each on a freshly generated installation of its own.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <string>

#include "bench/common/EngineRun.h"
#include "bench/common/GhostTree.h"
#include "bench/common/ScratchFolder.h"
#include "bench/common/Stopwatch.h"
#include "bench/engine/BareConversion.h"

namespace korvane::bench {
namespace {

using Times = Stopwatch::Times;

Times TimeBaseline(const GhostTree& tree, int ghosts) {
  const Stopwatch stopwatch;
  const int moved = BareConversion(tree);
  const Times times = stopwatch.Elapsed();
  if (moved != ghosts) Fail("the baseline did not move every ghost");
  return times;
}

void KeepBest(Times& best, const Times& times) {
  best.wall = std::min(best.wall, times.wall);
  best.cpu = std::min(best.cpu, times.cpu);
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  using namespace korvane::bench;
  const std::string parent = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  const int ghosts = argc > 2 ? std::stoi(argv[2]) : 10000;
  if (ghosts < 1) Fail("the number of ghosts must be at least 1");
  constexpr int kRounds = 5;

  Times engine{1e300, 1e300};
  Times baseline{1e300, 1e300};
  for (int round = 0; round < kRounds; ++round) {
    ScratchFolder engineFolder(parent);
    ScratchFolder baselineFolder(parent);
    const GhostTree engineTree = MakeGhostTree(engineFolder.Path(), ghosts);
    const GhostTree baselineTree = MakeGhostTree(baselineFolder.Path(), ghosts);
    sync();
    // Alternate which goes first, so neither always finds the caches as the other left them.
    if (round % 2 == 0) {
      KeepBest(engine, TimeEngine(engineTree, ghosts));
      KeepBest(baseline, TimeBaseline(baselineTree, ghosts));
    } else {
      KeepBest(baseline, TimeBaseline(baselineTree, ghosts));
      KeepBest(engine, TimeEngine(engineTree, ghosts));
    }
  }
  std::cout << "ghosts: " << ghosts << " in " << parent << ", best of " << kRounds << " rounds\n"
            << std::fixed << std::setprecision(4) << "engine: " << engine.wall << " s (processor "
            << engine.cpu << " s)\n"
            << "baseline: " << baseline.wall << " s (processor " << baseline.cpu << " s)\n"
            << std::setprecision(2) << "processor ratio: " << engine.cpu / baseline.cpu << "\n"
            << "ratio: " << engine.wall / baseline.wall << "\n";
  return 0;
}
