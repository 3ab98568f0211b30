// korvane_bench_history [folder]: the listing of the runs (history, undo without a run named, the
// windows' Undo entry) of 100 runs of 10,000 ghosts against 100 runs of 100 ghosts, the journals
// written by the journal's own writer in scratch folders; the last line's ratio should stay near
// 1, the listing reading no ghost's line.

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/EngineRun.h"
#include "bench/common/ScratchFolder.h"
#include "bench/common/Stopwatch.h"
#include "engine/Journal.h"
#include "engine/RunHistory.h"
#include "platform/NativeFileSystem.h"
#include "platform/Path.h"

namespace korvane::bench {
namespace {

constexpr int kRuns = 100;
constexpr std::size_t kBatch = 1000;

// Journals of runs of so many ghosts each, as runs write them: batches of moved and rewritten
// ghosts.
void WriteRuns(FileSystem& fs, const std::string& folder, std::size_t ghosts) {
  const std::string oldRoot = folder + kSeparator + "old";
  const std::string newRoot = folder + kSeparator + "new";
  const std::string oldGhosts = JoinPath(oldRoot, "ghosts");
  const std::string newGhosts = JoinPath(JoinPath(newRoot, "system"), "ghosts");
  for (int run = 0; run < kRuns; ++run) {
    JournalWriter writer;
    if (writer.Create(fs, folder, {1765850000 + run, oldRoot, newRoot, {}, {}, {}}) != kSuccess)
      Fail("a journal cannot be created");
    for (std::size_t first = 0; first < ghosts; first += kBatch) {
      std::vector<JournalEntry> entries(std::min(kBatch, ghosts - first));
      for (std::size_t at = 0; at < entries.size(); ++at) {
        JournalEntry& entry = entries[at];
        const std::string name = "map" + std::to_string(first + at);
        if (at % 2 == 0) {
          entry.kind = JournalEntry::Kind::kRewritten;
          entry.oldPath = JoinPath(oldGhosts, name + ".grec");
          entry.newPath = JoinPath(newGhosts, name + "_tv_ral.grec");
          entry.rewrite = {"tv_ral_", 3, {}, false, 4096, 0x0123456789abcdefULL, 0, 0};
        } else {
          entry.oldPath = JoinPath(oldGhosts, name + ".boo_01");
          entry.newPath = JoinPath(newGhosts, name + "_tv_ral.boo_01");
          entry.moved = EntryStatus{
              EntryStatus::Kind::kFile, 0, 0, 65536, 1765850000000000000, false, 0644, 0, 0, 1};
          entry.permissions = 0644;
        }
      }
      if (writer.Add(entries) != kSuccess) Fail("a batch cannot be journaled");
    }
    if (writer.Flush() != kSuccess) Fail("a journal cannot be flushed");
    writer.Finish();
  }
}

// Lists the runs of the folder; checks that every run is there, whole, with its ghosts.
Stopwatch::Times TimeListing(FileSystem& fs, const std::string& folder, std::size_t ghosts) {
  std::vector<Journal> runs;
  const Stopwatch stopwatch;
  if (ReadRuns(fs, folder, runs) != kSuccess) Fail("the runs cannot be listed");
  const Stopwatch::Times times = stopwatch.Elapsed();
  if (runs.size() != kRuns || std::any_of(runs.begin(), runs.end(), [&](const Journal& run) {
        return run.damaged || run.ghosts != ghosts;
      }))
    Fail("the listing is not that of the runs written");
  return times;
}

std::ostream& operator<<(std::ostream& out, const Stopwatch::Times& times) {
  return out << times.wall << " s (processor " << times.cpu << " s)";
}

}  // namespace
}  // namespace korvane::bench

int main(int argc, char** argv) {
  using namespace korvane;
  using namespace korvane::bench;
  const std::string parent = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  constexpr int kRounds = 5;
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;

  const std::size_t sizes[] = {10000, 100};
  const ScratchFolder folders[] = {ScratchFolder(parent), ScratchFolder(parent)};
  Stopwatch::Times first[2], best[2];
  for (int at = 0; at < 2; ++at) {
    WriteRuns(fs, folders[at].Path(), sizes[at]);
    // The first listing may read a journal whose summary was written within the same tick of the
    // clock as its last line, and then writes that summary again.
    first[at] = TimeListing(fs, folders[at].Path(), sizes[at]);
    best[at] = {1e300, 1e300};
  }
  for (int round = 0; round < kRounds; ++round)
    for (int at = 0; at < 2; ++at) {
      const Stopwatch::Times times = TimeListing(fs, folders[at].Path(), sizes[at]);
      best[at].wall = std::min(best[at].wall, times.wall);
      best[at].cpu = std::min(best[at].cpu, times.cpu);
    }
  std::cout << std::fixed << std::setprecision(4) << kRuns << " runs in " << parent << ", best of "
            << kRounds << " listings\n"
            << "first listing, 10000 ghosts a run: " << first[0] << "\n"
            << "first listing, 100 ghosts a run: " << first[1] << "\n"
            << "listing, 10000 ghosts a run: " << best[0] << "\n"
            << "listing, 100 ghosts a run: " << best[1] << "\n"
            << std::setprecision(2)
            << "history listing ratio (10000/100 ghosts a run): " << best[0].wall / best[1].wall
            << "\n";
  return 0;
}
