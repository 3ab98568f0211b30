// korvane_bench_engine [folder] [ghosts] [disk folder] [ghosts for memory...]: a whole conversion
// by the engine, with its journal, against the durable floor, the bare system calls doing the same
// durable work, each file looked at just before it is acted on (the last line's ratio); against
// that floor without the looks; and against the non-durable floor;
// also the engine without a journal, and the undo of a run; and, in the disk folder (the system's
// temporary folder unless given), the engine alone against the durable floor there, and the engine
// while another writer keeps a gigabyte unwritten on that volume against the engine there alone:
// a run must wait for its own files only. Each run on a freshly generated installation of its
// own, in a process of its own.
// Then the peak memory of each step of a conversion (its plan, a dry run, the run, its undo), each
// in a process of its own, at each number of ghosts for memory (by default the ghosts and ten
// times as many): what the engine holds must not grow with the ghosts.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/common/BusyVolume.h"
#include "bench/common/ChildRun.h"
#include "bench/common/EngineRun.h"
#include "bench/common/FlushDisks.h"
#include "bench/common/GhostTree.h"
#include "bench/common/ScratchFolder.h"
#include "bench/common/Stopwatch.h"
#include "bench/engine/BareConversion.h"
#include "engine/GhostSets.h"
#include "engine/Plan.h"
#include "folders/InstallationLayout.h"
#include "platform/NativeFileSystem.h"
#include "ui/PlanText.h"

namespace korvane::bench {
namespace {

using Times = Stopwatch::Times;

Times TimeBaseline(const GhostTree& tree, int ghosts, Flushing flushing, Looking looking) {
  const Stopwatch stopwatch;
  const int moved = BareConversion(tree, flushing, looking);
  const Times times = stopwatch.Elapsed();
  if (moved != ghosts) Fail("the baseline did not move every ghost");
  return times;
}

// The best times over the rounds, and the largest peak of memory with what the process held
// before that run.
struct Best {
  Times times{1e300, 1e300};
  long peakKiB = 0;
  long startKiB = 0;

  void Keep(const ChildReport& report) {
    times.wall = std::min(times.wall, report.times.wall);
    times.cpu = std::min(times.cpu, report.times.cpu);
    if (report.peakKiB > peakKiB) {
      peakKiB = report.peakKiB;
      startKiB = report.startKiB;
    }
  }
};

// In the disk folder: the engine alone, the engine while another writer keeps the volume busy,
// and the durable floor alone.
struct DiskRuns {
  Best quiet;
  Best busy;
  Best floor;
};

DiskRuns TimeOnDisk(const std::string& parent, int ghosts) {
  constexpr int kRounds = 3;
  constexpr std::uint64_t kDirtyBytes = std::uint64_t{1} << 30;
  DiskRuns runs;
  for (int round = 0; round < kRounds; ++round) {
    // Each round starts with the next run, so none always finds the disk as another left it.
    for (int turn = 0; turn < 3; ++turn) {
      const int run = (round + turn) % 3;
      const ScratchFolder folder(parent);
      const GhostTree tree = MakeGhostTree(folder.Path(), ghosts);
      FlushDisks();
      std::optional<BusyVolume> writer;
      if (run == 1) writer.emplace(folder.Path(), kDirtyBytes);
      Best* const kept[] = {&runs.quiet, &runs.busy, &runs.floor};
      kept[run]->Keep(RunInChild([&] {
        return run == 2 ? TimeBaseline(tree, ghosts, Flushing::kDurable, Looking::kBeforeActing)
                        : TimeEngine(tree, ghosts, true);
      }));
    }
  }
  return runs;
}

std::ostream& operator<<(std::ostream& out, const Times& times) {
  return out << times.wall << " s (processor " << times.cpu << " s)";
}

// The run's plan, every ghost planned as a run plans it, nothing moved.
Times TimePlan(const GhostTree& tree, int ghosts) {
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  const Stopwatch stopwatch;
  ConversionPlan plan =
      PlanConversion(fs, PlanPasses(fs, tree.oldRoot), NewGhostFolder(fs, tree.newRoot), false);
  int planned = 0;
  for (PlannedGhost ghost; PlanNext(fs, plan, ghost);) ++planned;
  const Times times = stopwatch.Elapsed();
  if (planned != ghosts || plan.errors) Fail("the plan did not take every ghost");
  return times;
}

// A dry run: every ghost looked at and its lines made, as korvane-cli prints them.
Times TimeDryRun(const GhostTree& tree, int ghosts) {
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  const Stopwatch stopwatch;
  std::size_t lines = 0;
  const Preview preview = PreviewConversion(fs, tree.oldRoot, tree.newRoot, PreviewLocks::kHold,
                                            [&](const Preview& planned, const PlannedGhost& ghost) {
                                              lines += GhostLines(planned, ghost).size();
                                            });
  lines += PlanEndLines(preview).size() + PreviewSummary(preview).size();
  const Times times = stopwatch.Elapsed();
  const PlanOutline outline = OutlineOf(preview);
  if (outline.errors ||
      outline.totals[0] + outline.totals[1] + outline.totals[2] + outline.totals[3] != ghosts ||
      lines == 0)
    Fail("the dry run did not take every ghost");
  return times;
}

// The search of the largest pass alone, each name counted as the file system hands it over.
Times TimeSearch(const GhostTree& tree, int ghosts) {
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  const Stopwatch stopwatch;
  std::size_t found = 0;
  const ErrorCode code =
      fs.FindEach(GhostPattern(fs, tree.oldRoot, kRalSet, ".grec"),
                  [&found](std::string_view, std::string_view, bool) { ++found; });
  const Times times = stopwatch.Elapsed();
  if (code != kSuccess || found != static_cast<std::size_t>((ghosts + 3) / 4))
    Fail("the search did not find every ghost");
  return times;
}

double MiB(long kiB) { return kiB / 1024.0; }

// The peak memory of each step, each in a process of its own, on one installation: the plan and
// the dry run leave it as it is, the run converts it and the undo puts it back.
void MeasureMemory(const std::string& parent, int ghosts) {
  const ScratchFolder folder(parent);
  const GhostTree tree = MakeGhostTree(folder.Path(), ghosts);
  const std::pair<const char*, std::function<Times()>> steps[] = {
      {"one search", [&] { return TimeSearch(tree, ghosts); }},
      {"plan", [&] { return TimePlan(tree, ghosts); }},
      {"dry run", [&] { return TimeDryRun(tree, ghosts); }},
      {"convert", [&] { return TimeEngine(tree, ghosts, true); }},
      {"undo", [&] { return TimeUndoOfLastRun(tree, ghosts); }},
  };
  std::cout << "peak resident memory at " << ghosts << " ghosts:";
  long startKiB = 0;
  for (const auto& [name, step] : steps) {
    const ChildReport report = RunInChild(step);
    std::cout << " " << name << " " << MiB(report.peakKiB) << " MiB (" << report.times.wall
              << " s);";
    startKiB = std::max(startKiB, report.startKiB);
  }
  std::cout << " at most " << MiB(startKiB) << " MiB of it before each step\n";
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  using namespace korvane::bench;
  const std::string parent = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  const int ghosts = argc > 2 ? std::stoi(argv[2]) : 10000;
  if (ghosts < 1) Fail("the number of ghosts must be at least 1");
  const std::string disk = argc > 3 ? argv[3] : std::filesystem::temp_directory_path().string();
  std::vector<int> memoryGhosts;
  for (int arg = 4; arg < argc; ++arg) memoryGhosts.push_back(std::stoi(argv[arg]));
  if (memoryGhosts.empty()) memoryGhosts = {ghosts, 10 * ghosts};
  for (const int count : memoryGhosts)
    if (count < 1) Fail("the number of ghosts must be at least 1");
  constexpr int kRounds = 5;

  const std::function<Times(const GhostTree&)> runs[] = {
      [ghosts](const GhostTree& tree) { return TimeEngine(tree, ghosts, true); },
      [ghosts](const GhostTree& tree) {
        return TimeBaseline(tree, ghosts, Flushing::kDurable, Looking::kBeforeActing);
      },
      [ghosts](const GhostTree& tree) {
        return TimeBaseline(tree, ghosts, Flushing::kNone, Looking::kNever);
      },
      [ghosts](const GhostTree& tree) { return TimeEngine(tree, ghosts, false); },
      [ghosts](const GhostTree& tree) { return TimeUndo(tree, ghosts); },
      [ghosts](const GhostTree& tree) {
        return TimeBaseline(tree, ghosts, Flushing::kDurable, Looking::kNever);
      },
  };
  constexpr int kRuns = std::size(runs);
  Best best[kRuns];
  for (int round = 0; round < kRounds; ++round) {
    const ScratchFolder folders[kRuns] = {ScratchFolder(parent), ScratchFolder(parent),
                                          ScratchFolder(parent), ScratchFolder(parent),
                                          ScratchFolder(parent), ScratchFolder(parent)};
    GhostTree trees[kRuns];
    for (int run = 0; run < kRuns; ++run) trees[run] = MakeGhostTree(folders[run].Path(), ghosts);
    // The generated files reach the disk now, not in the first run's flushes.
    FlushDisks();
    // Each round starts with the next run, so none always finds the caches as another left them.
    for (int turn = 0; turn < kRuns; ++turn) {
      const int run = (round + turn) % kRuns;
      best[run].Keep(RunInChild([&] { return runs[run](trees[run]); }));
    }
  }
  const DiskRuns onDisk = TimeOnDisk(disk, ghosts);
  std::cout << std::fixed << std::setprecision(1);
  for (const int count : memoryGhosts) MeasureMemory(parent, count);
  const Best& engine = best[0];
  const Best& floor = best[1];
  const Best& nonDurable = best[2];
  const Best& unjournaled = best[3];
  const Best& undo = best[4];
  const Best& blind = best[5];
  const double durability = engine.times.wall - nonDurable.times.wall;
  std::cout << "ghosts: " << ghosts << " in " << parent << ", best of " << kRounds << " rounds, "
            << kWhereRunsRun << "\n"
            << std::fixed << std::setprecision(4) << "engine, with its journal: " << engine.times
            << "\n"
            << "engine without a journal: " << unjournaled.times << "\n"
            << "undo of a run: " << undo.times << "\n"
            << "durable floor: " << floor.times << "\n"
            << "durable floor that never looks before it acts: " << blind.times << "\n"
            << "non-durable floor: " << nonDurable.times << "\n"
            << "cost of durability (engine minus the non-durable floor): " << durability << " s, "
            << std::setprecision(1) << durability / ghosts * 1e6 << " us a ghost\n"
            << "engine peak resident memory (VmHWM or peak working set): "
            << engine.peakKiB / 1024.0 << " MiB, of which " << engine.startKiB / 1024.0
            << " MiB before the run\n"
            << std::setprecision(2) << "durable floor against the non-durable floor: "
            << floor.times.wall / nonDurable.times.wall << "\n"
            << "engine against the non-durable floor: " << engine.times.wall / nonDurable.times.wall
            << "\n"
            << "engine without a journal against the durable floor: "
            << unjournaled.times.wall / floor.times.wall << "\n"
            << "undo ratio (undo of a run against the durable floor): "
            << undo.times.wall / floor.times.wall << "\n"
            << "engine in " << disk << ", alone: " << onDisk.quiet.times
            << "\nengine there while another writer keeps 1 GiB unwritten on the volume: "
            << onDisk.busy.times << "\n"
            << "busy-volume ratio: " << onDisk.busy.times.wall / onDisk.quiet.times.wall << "\n"
            << "durable floor there: " << onDisk.floor.times << "\n"
            << "disk ratio (engine there alone against the durable floor there): "
            << onDisk.quiet.times.wall / onDisk.floor.times.wall << "\n"
            << "engine against the durable floor that never looks: "
            << engine.times.wall / blind.times.wall << "\n"
            << "processor ratio: " << engine.times.cpu / floor.times.cpu << "\n"
            << "ratio: " << engine.times.wall / floor.times.wall << "\n";
  return 0;
}
