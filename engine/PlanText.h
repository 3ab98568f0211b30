#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Plan.h"
#include "platform/FileSystem.h"

namespace korvane {

// A run's plan made as the run would make it, with lock, holding the same locks while it looks: a
// plan made while another run moves ghosts would not hold. busy names the folder another run holds,
// when one does: then nothing would move. No file is changed and no folder is made; but on Windows
// a lock is a file made in the folder, which changes the folder's time.
struct Preview {
  ConversionPlan plan;
  std::string busy;
};
Preview PreviewConversion(FileSystem& fs, const std::string& oldRoot, const std::string& newRoot,
                          bool lock);

// What the run would report about a ghost; empty when nothing.
std::string ProblemOf(FileSystem& fs, const PlannedGhost& ghost);

// Problems of the run as a whole.
std::vector<std::string> RunProblems(FileSystem& fs, const Preview& preview);

// What the run would move, per pass, and whether it would report errors. A run that could not
// look moves nothing.
struct PlanOutline {
  PassCounts totals{};
  bool errors = false;
};
PlanOutline OutlineOf(const Preview& preview);

// The plan as console lines ending in CR LF: every planned move with its first word before and
// after, every problem, then what the run would move.
std::string PlanLines(FileSystem& fs, const Preview& preview);

// How a preview ends, in a box or at the end of a dry run: nothing was changed, what the run would
// move, and its problems. A preview moves nothing, so it never advises deleting anything.
std::string PreviewSummary(FileSystem& fs, const Preview& preview);

}  // namespace korvane
