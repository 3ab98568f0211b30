#pragma once

#include <array>
#include <vector>

#include "engine/BatchLimits.h"
#include "engine/Plan.h"
#include "engine/RunEvents.h"
#include "platform/SafeMove.h"

namespace korvane {

// Carries out a conversion plan in batches of moves (platform/SafeMove.h), the hook (the journal)
// told of each batch before its new names appear, and tells the listeners of every pass and ghost
// in the plan's order, batch by batch. Each batch's ghosts are planned just before it.
RunResult CarryOut(FileSystem& fs, ConversionPlan plan, BatchHook* hook,
                   const std::vector<RunEvents*>& listeners, BatchLimits limits = {});

}  // namespace korvane
