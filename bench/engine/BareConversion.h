#pragma once

#include "bench/common/GhostTree.h"

namespace korvane::bench {

enum class Flushing {
  // The same durable work as the engine's, nothing more: each ghost on the disk under its new name
  // before its old file goes, the flushes grouped per batch.
  kDurable,
  // Nothing flushed: the least any conversion can do, whatever a crash leaves behind.
  kNone,
};

enum class Looking {
  // What a move may not skip: each file looked at just before it is acted on. A .boo_01's status
  // is taken before its rename (what a journal records of the file it moves), and an old .grec's
  // again before it goes, which is kept when it is no longer the file that was read, unchanged.
  kBeforeActing,
  // No look: names renamed and unlinked blind, whatever is under them by then.
  kNever,
};

// A conversion in bare system calls, with no error handling beyond counting the moves: the four
// passes ghosts/*.grec, ghosts/*.boo_01, ghosts_sib/*.grec, ghosts_sib/*.boo_01, each listing its
// folder first, move every ghost into new/system/ghosts/ under a name with its set's tag.
//
// kDurable: the run locks the destination folder (POSIX: flock; Windows: a lock file no one may
// share). A .boo_01 is renamed, never replacing. A .grec is read, its tagged bytes written to a new
// file in the destination with the old file's permissions (POSIX: anonymous, O_TMPFILE; Windows: a
// temporary name), which is flushed, given the new name without replacing one, and only then the
// old file is deleted. POSIX: in batches of the engine's size, the copies of a batch flushed
// together, then linked in, then the folder flushed once before the batch's old files go; calls
// relative to the folders, held open for the run; no flush on a volume held in memory (tmpfs).
// Windows: one ghost at a time, MoveFileExW with MOVEFILE_WRITE_THROUGH.
// kNone: every ghost is renamed; each .grec is then rewritten in place through a named temporary
// file renamed over it. It never looks.
//
// Returns how many ghosts were moved (and, for a .grec, rewritten).
int BareConversion(const GhostTree& tree, Flushing flushing, Looking looking);

}  // namespace korvane::bench
