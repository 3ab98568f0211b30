#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Plan.h"
#include "platform/FileSystem.h"

namespace korvane {

// How a preview meets the locks of runs: it holds them while it looks, as a run would (a plan made
// while another run moves ghosts would not hold; but on Windows a lock is a file made in the
// folder, which changes the folder's time), or only looks whether another run holds one.
enum class PreviewLocks { kHold, kLook };

// A run's plan made as the run would make it. busy names the folder another run holds, when one
// does: then nothing would move. No file is changed and no folder is made. Each ghost is told to
// planned as soon as it is planned, and only the first problems are kept: a preview of many ghosts
// holds no more than a run.
struct Preview {
  ConversionPlan plan;
  std::string busy;
  std::size_t ghostProblems = 0;           // ghosts that would not move as planned
  std::vector<std::string> firstProblems;  // the first of them, as the summary shows them
};
using PlannedGhostSink = std::function<void(const Preview& preview, const PlannedGhost& ghost)>;
Preview PreviewConversion(FileSystem& fs, const std::string& oldRoot, const std::string& newRoot,
                          PreviewLocks locking, const PlannedGhostSink& planned);

// What the run would report about a ghost; empty when nothing.
std::string ProblemOf(const PlannedGhost& ghost);

// Problems of the run as a whole.
std::vector<std::string> RunProblems(const Preview& preview);

// What the run would move, per pass, and whether it would report errors. A run that could not
// look moves nothing.
struct PlanOutline {
  PassCounts totals{};
  bool errors = false;
};
PlanOutline OutlineOf(const Preview& preview);

// The console lines of one planned ghost, each ending in CR LF: its move with its first word
// before and after, and its problem.
std::string GhostLines(const Preview& preview, const PlannedGhost& ghost);

// The lines that end the plan's, once every ghost was planned: the run's own problems, then what
// the run would move.
std::string PlanEndLines(const Preview& preview);

// How a preview ends, in a box or at the end of a dry run: nothing was changed, what the run would
// move, and its problems. A preview moves nothing, so it never advises deleting anything.
std::string PreviewSummary(const Preview& preview);

}  // namespace korvane
