#pragma once

#include <cstddef>

#include "platform/FileSystem.h"
#include "ui/Converter.h"

namespace korvane {

// The main window's Preview command: the plan of a run written into the console (every move,
// every problem, the totals, another run converting the pair), then the summary box the run would
// give. It changes no file and makes no folder; on Windows the run's lock, a file made and removed
// in each ghost folder, changes the folders' times.
void OnPreview(Converter& converter, FileSystem& fs);

// Whether the window's pair has a run not yet undone; the Undo entry is greyed when not.
bool CanUndo(const Converter& converter, FileSystem& fs);

// What an undo tells the window that carries it out, and asks of it, as it goes.
class UndoProgress {
 public:
  virtual ~UndoProgress() = default;
  // Between two batches: `done` ghosts of the undo's `total` are behind it. True stops it there,
  // every ghost whole.
  virtual bool UndoBatchDone(std::size_t done, std::size_t total) = 0;
  // No ghost moves any more: the undo goes on to its console lines and its box.
  virtual void UndoMoved() = 0;
};

// The main window's Undo command: asks first, naming the last run of the pair not yet undone,
// then puts its ghosts back, one console line each, counts the old ghosts again and ends with a
// box saying how many are back and how many were left alone, and why. When `progress` stops it,
// the ghosts not reached stay where the run put them, and the run can be undone again.
void OnUndo(Converter& converter, FileSystem& fs, UndoProgress& progress);

}  // namespace korvane
