#pragma once

#include <string>

#include "ui/PlanText.h"

namespace korvane::cli {

// Prints what a run from oldRoot into newRoot would do, each ghost as soon as it is planned: every
// planned move with its first word before and after, every problem, then the totals and the
// summary, as text or as JSON lines. Returns the preview, every ghost planned.
Preview PrintPlan(FileSystem& fs, const std::string& oldRoot, const std::string& newRoot,
                  bool json);

}  // namespace korvane::cli
