#include "engine/Preview.h"

#include <memory>

#include "engine/RecordedMoves.h"
#include "engine/RunLock.h"
#include "folders/InstallationLayout.h"

namespace korvane {

Preview PreviewConversion(FileSystem& fs, const std::string& oldRoot, const std::string& newRoot,
                          PreviewLocks locking, const PlannedGhostSink& planned) {
  const std::string destination = NewGhostFolder(fs, newRoot);
  const Passes passes = PlanPasses(fs, oldRoot);
  RunLocks locks;
  const ErrorCode locked = locking == PreviewLocks::kHold
                               ? LockRun(fs, destination, passes, locks)
                               : FindRunLock(fs, destination, passes, locks);
  Preview preview{PlanConversion(fs, passes, destination, true), locks.busy, locked, 0, {}};
  // A run completes only the moves that a journal records: so does its preview.
  JournalRecords records;
  preview.plan.records = &records;
  // Each ghost is looked at in one of a few folders.
  const std::unique_ptr<FolderHold> hold = fs.HoldFolders();
  for (PlannedGhost ghost; PlanNext(fs, preview.plan, ghost);) {
    if (HasProblem(ghost)) {
      ++preview.ghostProblems;
      if (preview.firstProblems.size() < kProblemsKept) preview.firstProblems.push_back(ghost);
    }
    planned(preview, ghost);
  }
  preview.plan.records = nullptr;
  return preview;
}

bool HasProblem(const PlannedGhost& ghost) {
  return ghost.unmovable != Unmovable::kNo || ghost.refused != kSuccess || ghost.noFirstWord;
}

PlanOutline OutlineOf(const Preview& preview) {
  PlanOutline outline;
  if (preview.busy.empty()) outline.totals = preview.plan.totals;
  outline.errors = preview.plan.errors || !preview.busy.empty();
  return outline;
}

}  // namespace korvane
