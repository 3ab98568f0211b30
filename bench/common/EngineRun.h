#pragma once

#include "bench/common/GhostTree.h"
#include "bench/common/Stopwatch.h"

namespace korvane::bench {

// Ends the benchmark with a message: a figure measured on a wrong result means nothing.
[[noreturn]] void Fail(const char* what);

// Ends the benchmark unless the run had no error and every ghost is in the new ghost folder.
void CheckAllConverted(const GhostTree& tree, int ghosts, bool errors, const char* who);

// The whole Convert command of the engine on the real file system, with a user interface that
// shows nothing and confirms at once; checked, and timed from the command's start to its end.
// With a journal, it goes beside the installations, on the same volume.
Stopwatch::Times TimeEngine(const GhostTree& tree, int ghosts, bool journal);

// The journals of the runs from now on go beside the installations, on the same volume.
void KeepJournalsBeside(const GhostTree& tree);

// The undo of such a run with its journal: the run untimed, then the undo timed and checked.
Stopwatch::Times TimeUndo(const GhostTree& tree, int ghosts);

// The undo, timed and checked, of the last run of the tree's folders, made by TimeEngine with its
// journal (in another process, perhaps).
Stopwatch::Times TimeUndoOfLastRun(const GhostTree& tree, int ghosts);

}  // namespace korvane::bench
