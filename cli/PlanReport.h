#pragma once

#include "engine/DryRun.h"

namespace korvane::cli {

// Prints what a run would do: every planned move with its first word before and after, every
// problem, the totals and the summary, as text or as JSON lines.
void PrintPlan(const ConversionPlan& plan, bool json);

}  // namespace korvane::cli
