#include "engine/Conversion.h"

#include <ctime>
#include <exception>
#include <new>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "engine/Executor.h"
#include "engine/Journal.h"
#include "engine/JournalHook.h"
#include "engine/Plan.h"
#include "engine/RecordedMoves.h"
#include "engine/RunLock.h"
#include "folders/InstallationLayout.h"
#include "platform/ExceptionCode.h"
#include "platform/Path.h"

namespace korvane {

namespace {
// The reason an exception gives.
std::string ReasonOf(const std::exception& failure) {
  const ErrorCode code = ExceptionCode(failure);
  return code == kOutOfMemory ? code.Text() : failure.what();
}

// Counts how the ghosts ended, for the report.
class OutcomeCount : public RunEvents {
 public:
  explicit OutcomeCount(ConversionReport& report) : report_(report) {}
  void GhostMoved(const PlannedGhost& ghost, const RewrittenMove& how) override {
    if (ghost.grec && how.content != RewrittenMove::Content::kRewritten) ++report_.notEdited;
  }
  void GhostFailed(const PlannedGhost&, ErrorCode) override { ++report_.failed; }
  void GhostKeptBoth(const PlannedGhost&) override { ++report_.keptBoth; }

 private:
  ConversionReport& report_;
};

// Makes the journal of a run of the passes, its header naming the folders as they are now.
ErrorCode StartJournal(FileSystem& fs, const ConversionRequest& request, const Passes& passes,
                       const std::string& destination, bool made, JournalWriter& journal,
                       std::string& folder) {
  JournalHeader header{std::time(nullptr), request.oldRoot, request.newRoot, {}, {}, {}};
  if (made) header.madeFolder = destination;
  const std::vector<std::string> folders = FoldersOfRun(destination, passes);
  for (std::size_t each = 1; each < folders.size(); ++each) {
    const std::string& old = folders[each];
    EntryStatus status;
    if (fs.Status(old, status) == kSuccess && status.kind == EntryStatus::Kind::kFolder)
      header.oldFolders.push_back({old, status.permissions, status.owner, status.group});
  }
  // Where each ghost folder leads now, so that an undo follows a link only where this run did.
  for (const std::string& each : folders)
    if (std::string real; fs.RealPath(each, real) == kSuccess)
      header.places.push_back({each, real});
  ErrorCode code = fs.StateFolder(folder, true);
  if (code == kSuccess) code = journal.Create(fs, folder, header);
  return code;
}
}  // namespace

std::int32_t ConversionReport::Moved() const {
  return std::accumulate(result.moved.begin(), result.moved.end(), std::int32_t{0});
}

ConversionReport Convert(FileSystem& fs, const ConversionRequest& request,
                         const std::vector<RunEvents*>& listeners) {
  ConversionReport report;
  std::string destination = WrittenNewGhostFolder(request.newRoot);
  RunLocks locks;
  const Passes passes = PlanPasses(fs, request.oldRoot);
  // No ghost moves before the run holds its folders, nor unless it does: a refused run changes
  // nothing.
  const auto refuse = [&](ConversionReport::Outcome outcome, ErrorCode code) {
    report.outcome = outcome;
    report.busy = locks.busy;
    report.into = locks.into;
    report.folderError = code;
    return report;
  };
  bool prepared = true;
  bool made = false;
  try {
    destination = NewGhostFolder(fs, request.newRoot);
    // Its lock would conflict with itself: the run would be told another one holds it.
    locks.busy = OldFolderThatIsNew(fs, destination, passes);
    if (!locks.busy.empty()) {
      report.ghostFolder = destination;
      return refuse(ConversionReport::Outcome::kSameFolder, kSuccess);
    }
    // One run at a time converts into a folder or out of one.
    if (const ErrorCode code = LockRun(fs, destination, passes, locks))
      return refuse(code == kLockHeld ? ConversionReport::Outcome::kLocked
                                      : ConversionReport::Outcome::kNotLocked,
                    code);
    // Only the last level is made: the folder checks found system when the pair was accepted.
    if (fs.EntryExists(destination) != kSuccess) {
      if (const ErrorCode code = fs.MakeFolder(destination); code && code != kFileExists) {
        locks.busy = destination;
        return refuse(ConversionReport::Outcome::kNoGhostFolder, code);
      }
      made = true;
      if (const ErrorCode code = LockMadeFolder(fs, destination, locks))
        return refuse(code == kLockHeld ? ConversionReport::Outcome::kLocked
                                        : ConversionReport::Outcome::kNotLocked,
                      code);
    }
    // What a run or an undo cut short left: its temporary files and the claims of its names.
    for (const std::string& folder : FoldersOfRun(destination, passes))
      fs.RemoveTemporaries(folder);
  } catch (const std::exception& failure) {
    // Converted as an unlocked folder is; the failure keeps the old folders from being declared
    // safe to delete.
    prepared = false;
    const std::string reason = ReasonOf(failure);
    for (RunEvents* listener : listeners) listener->PreparationFailed(destination, reason);
  }

  ConversionPlan plan = PlanConversion(fs, passes, destination, false);
  // A run that moves nothing leaves no journal: there would be nothing to undo. A run that found
  // no ghost makes none; one whose ghosts all stayed removes its own at the end.
  JournalWriter journal;
  if (request.writeJournal && plan.Ghosts() > 0) {
    report.journalError =
        StartJournal(fs, request, passes, destination, made, journal, report.journalFolder);
    if (report.journalError != kSuccess) {
      report.outcome = ConversionReport::Outcome::kNoJournal;
      return report;
    }
  }

  // Only a move that an earlier run recorded, and not this run's own, may be completed.
  JournalRecords records(journal.Path());
  plan.records = &records;
  OutcomeCount count(report);
  std::vector<RunEvents*> told = {&count};
  told.insert(told.end(), listeners.begin(), listeners.end());
  JournalHook hook(journal);
  report.result = CarryOut(fs, std::move(plan), &hook, told,
                           request.limits ? *request.limits : BatchLimitsFor(fs));
  if (!prepared) report.result.errors = true;

  const std::string path = journal.Path();
  if (path.empty()) return report;
  // Every ghost planned to move stayed where it was, unchanged (a failed move changes nothing):
  // there is nothing to undo.
  if (report.Moved() == 0 && report.keptBoth == 0) {
    journal = {};
    fs.Remove(path);
    return report;
  }
  journal.Finish();
  journal = {};
  report.journal = path;
  return report;
}

}  // namespace korvane
