#pragma once

#include <string>
#include <vector>

#include "engine/Plan.h"
#include "engine/Preview.h"

namespace korvane {

// What the run would report about a ghost; empty when nothing (HasProblem is false).
std::string ProblemOf(const PlannedGhost& ghost);

// Problems of the run as a whole.
std::vector<std::string> RunProblems(const Preview& preview);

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
