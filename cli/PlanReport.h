#pragma once

#include <string>

#include "engine/Plan.h"

namespace korvane::cli {

// Prints what a run would do: every planned move with its first word before and after, every
// problem, the totals and the summary, as text or as JSON lines. busy names the folder that
// another run holds, when one does: then nothing would move.
void PrintPlan(FileSystem& fs, const ConversionPlan& plan, const std::string& busy, bool json);

}  // namespace korvane::cli
