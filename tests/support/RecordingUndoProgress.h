#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "ui/PreviewUndo.h"

namespace korvane::test {

// An undo's progress as a window would be told it: each batch done, with the undo's total, and
// whether the moves ended. Asks the undo to stop once `stopAfter` batches are done (never at 0).
class RecordingUndoProgress : public UndoProgress {
 public:
  explicit RecordingUndoProgress(std::size_t stopAfter = 0) : stopAfter_(stopAfter) {}

  bool UndoBatchDone(std::size_t done, std::size_t total) override {
    batches.emplace_back(done, total);
    return stopAfter_ != 0 && batches.size() >= stopAfter_;
  }
  void UndoMoved() override { moved = true; }

  std::vector<std::pair<std::size_t, std::size_t>> batches;  // done, total
  bool moved = false;

 private:
  std::size_t stopAfter_;
};

}  // namespace korvane::test
