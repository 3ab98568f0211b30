#pragma once

#include <cstddef>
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

// How many of the ghosts that would not move as planned a preview keeps, for a box to show.
inline constexpr std::size_t kProblemsKept = 10;

// A run's plan made as the run would make it. busy names the folder another run holds, when one
// does, or that could not be locked (lockError): then nothing would move. No file is changed and no
// folder is made. Each ghost is told to planned as soon as it is planned, and only the first ghosts
// with a problem are kept: a preview of many ghosts holds no more than a run.
struct Preview {
  ConversionPlan plan;
  std::string busy;
  ErrorCode lockError =
      kSuccess;  // why busy could not be locked; kLockHeld when another run holds it
  std::size_t ghostProblems = 0;            // ghosts that would not move as planned
  std::vector<PlannedGhost> firstProblems;  // the first kProblemsKept of them
};
using PlannedGhostSink = std::function<void(const Preview& preview, const PlannedGhost& ghost)>;
Preview PreviewConversion(FileSystem& fs, const std::string& oldRoot, const std::string& newRoot,
                          PreviewLocks locking, const PlannedGhostSink& planned);

// Whether the run would report something about the ghost: it would not move, or not as planned.
bool HasProblem(const PlannedGhost& ghost);

// What the run would move, per pass, and whether it would report errors. A run that could not
// look moves nothing.
struct PlanOutline {
  PassCounts totals{};
  bool errors = false;
};
PlanOutline OutlineOf(const Preview& preview);

}  // namespace korvane
