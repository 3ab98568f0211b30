#pragma once

#include "bench/common/GhostTree.h"

namespace korvane::bench {

// The least a conversion must do, in bare system calls: list both ghost folders, rename every
// ghost into the destination, and rewrite each .grec through a temporary file (open, read, write
// the temporary, rename it into place). Returns how many ghosts were moved.
int BareConversion(const GhostTree& tree);

}  // namespace korvane::bench
