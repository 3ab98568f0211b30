#pragma once

#include "bench/common/GhostTree.h"

namespace korvane::bench {

enum class Flushing {
  // Each ghost on the disk under its new name before its old file goes, as the engine does.
  kDurable,
  // Nothing flushed: the least any conversion can do, whatever a crash leaves behind.
  kNone,
};

// A conversion in bare system calls, with no error handling beyond counting the moves: the four
// passes ghosts/*.grec, ghosts/*.boo_01, ghosts_sib/*.grec, ghosts_sib/*.boo_01, each listing its
// folder first, move every ghost into new/system/ghosts/ under a name with its set's tag.
//
// kDurable: the run locks the destination folder (flock). A .boo_01 is renamed, never replacing.
// A .grec is read, its tagged bytes written to an anonymous file in the destination (O_TMPFILE),
// which is flushed, linked in under the new name, the destination folder flushed, and only then
// the old file unlinked.
// kNone: every ghost is renamed; each .grec is then rewritten in place through a named temporary
// file renamed over it.
//
// Returns how many ghosts were moved (and, for a .grec, rewritten).
int BareConversion(const GhostTree& tree, Flushing flushing);

}  // namespace korvane::bench
