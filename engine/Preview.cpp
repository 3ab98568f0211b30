#include "engine/Preview.h"

#include <memory>

#include "engine/RecordedMoves.h"
#include "engine/RunLock.h"
#include "folders/InstallationLayout.h"
#include "platform/Path.h"

namespace korvane {

namespace {
// Whether entries could be added to a folder, or to the nearest folder above it that exists, where
// the run would make it; a problem of that kind when not.
void AskFolder(FileSystem& fs, FolderProblem::Kind kind, const std::string& folder,
               Preview& preview) {
  std::string where = folder;
  for (std::string above; fs.EntryExists(where) != kSuccess; where = above) {
    above = FolderOf(where);
    if (above == where) break;
  }
  ErrorCode code;
  if (const Obstacle obstacle = FolderObstacle(fs, where, code); obstacle != Obstacle::kNone)
    preview.folderProblems.push_back({kind, folder, where == folder ? "" : where, obstacle, code});
}

// The new ghost folder, and the journal's folder when the run writes a journal: the run stops
// before its first ghost without either.
void AskRunFolders(FileSystem& fs, Preview& preview) {
  AskFolder(fs, FolderProblem::Kind::kNoGhostFolder, preview.plan.destination, preview);
  if (preview.plan.Ghosts() == 0) return;
  std::string journals;
  if (fs.StateFolder(journals, false) != kSuccess && !IsAbsolute(journals))
    preview.folderProblems.push_back(
        {FolderProblem::Kind::kNoStateFolder, journals, {}, Obstacle::kNone, kSuccess});
  else
    AskFolder(fs, FolderProblem::Kind::kNoJournal, journals, preview);
}
}  // namespace

Preview PreviewConversion(FileSystem& fs, const std::string& oldRoot, const std::string& newRoot,
                          PreviewLocks locking, const PlannedGhostSink& planned) {
  const std::string destination = NewGhostFolder(fs, newRoot);
  const Passes passes = PlanPasses(fs, oldRoot);
  // The same folder reached twice would be taken for a lock another run holds.
  const std::string same = OldFolderThatIsNew(fs, destination, passes);
  RunLocks locks;
  ErrorCode locked = kSuccess;
  if (same.empty())
    locked = locking == PreviewLocks::kHold ? LockRun(fs, destination, passes, locks)
                                            : FindRunLock(fs, destination, passes, locks);
  Preview preview{PlanConversion(fs, passes, destination, true), locks.busy, locked, 0, {}, {}};
  if (!same.empty())
    preview.folderProblems.push_back(
        {FolderProblem::Kind::kSameFolder, same, destination, Obstacle::kNone, kSuccess});
  else if (!locked)
    AskRunFolders(fs, preview);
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
  if (!preview.Stops()) outline.totals = preview.plan.totals;
  outline.errors = preview.plan.errors || preview.Stops();
  return outline;
}

}  // namespace korvane
