#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/FileSystem.h"

namespace korvane {

// How many moves share one group of flushes. Large enough that the flushes cost little per
// ghost, small enough that a batch holds few file handles and the console moves often.
struct BatchLimits {
  std::size_t ghosts = 256;
  std::uint64_t bytes = 32ull << 20;  // of the new copies, which must all fit on a disk at once
};

// The limits of the batches of a run or an undo: a batch holds an open file per copy, so it takes
// no more ghosts than the files the process may still open, less some room for the files each
// move opens for a moment. With few files left, batches are small, down to one ghost, rather
// than ghosts failing for want of them.
BatchLimits BatchLimitsFor(FileSystem& fs);

}  // namespace korvane
