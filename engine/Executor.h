#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Plan.h"
#include "engine/RunEvents.h"
#include "platform/SafeMove.h"

namespace korvane {

// How many moves share one group of flushes. Large enough that the flushes cost little per
// ghost, small enough that a batch holds few file handles and the console moves often.
struct BatchLimits {
  std::size_t ghosts = 256;
  std::uint64_t bytes = 32ull << 20;  // of the ghosts' content
};

// Carries out a conversion plan in batches of moves (platform/SafeMove.h), the hook (the journal)
// told of each batch before its new names appear, and tells the listeners of every pass and ghost
// in the plan's order, batch by batch.
RunResult CarryOut(FileSystem& fs, const ConversionPlan& plan, BatchHook* hook,
                   const std::vector<RunEvents*>& listeners, BatchLimits limits = {});

}  // namespace korvane
