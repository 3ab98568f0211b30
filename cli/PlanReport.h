#pragma once

#include "engine/PlanText.h"

namespace korvane::cli {

// Prints what a run would do: every planned move with its first word before and after, every
// problem, the totals and the summary, as text or as JSON lines.
void PrintPlan(FileSystem& fs, const Preview& preview, bool json);

}  // namespace korvane::cli
