#include <ctime>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ConsoleLog.h"
#include "engine/Converter.h"
#include "engine/Executor.h"
#include "engine/JournalHook.h"
#include "engine/Plan.h"
#include "engine/RunLock.h"
#include "folders/InstallationLayout.h"
#include "platform/Path.h"

namespace korvane {

namespace {
// The reason an exception gives, as a line of the console.
std::string ReasonOf(FileSystem& fs, const std::exception& failure) {
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr ||
      dynamic_cast<const std::length_error*>(&failure) != nullptr)
    return fs.ErrorText(kOutOfMemory) + "\r\n";
  return std::string(failure.what()) + "\r\n";
}
}  // namespace

bool Converter::StartJournal(const std::array<PassPlan, 4>& passes,
                             const std::string& destination) {
  if (!writeJournals_) return true;
  JournalHeader header{std::time(nullptr), state.oldRoot, state.newRoot, {}, {}};
  std::vector<std::string> folders = {destination};
  for (const PassPlan& pass : passes) {
    const std::string folder = FolderOf(pass.pattern);
    if (folder == folders.back()) continue;
    folders.push_back(folder);
    EntryStatus status;
    if (fs_.Status(folder, status) == kSuccess && status.kind == EntryStatus::Kind::kFolder)
      header.oldFolders.push_back({folder, status.permissions});
  }
  // Where each ghost folder leads now, so that an undo follows a link only where this run did.
  for (const std::string& folder : folders)
    if (std::string real; fs_.RealPath(folder, real) == kSuccess)
      header.places.push_back({folder, real});
  std::string folder;
  ErrorCode code = fs_.StateFolder(folder);
  if (code == kSuccess) code = journal_.Create(fs_, folder, header);
  if (code != kSuccess) {
    state.Warn("Can't write the journal of this run in " + folder + " -> " + fs_.ErrorText(code) +
               "\r\nNo ghost was converted. Free some space on its disk, or make " + folder +
               " a folder you can write to, then convert again.");
    return false;
  }
  lastJournal_ = journal_.Path();
  return true;
}

void Converter::OnConvert() {
  state.errorFlag = false;
  lastJournal_.clear();
  if (!state.Confirm(
          "Are you sure you want to convert ghosts ?\r\n\r\nYou should back up your old ghosts "
          "before.")) {
    lastRun_ = RunOutcome::kCancelled;
    return;
  }

  // Only the last level is made: the folder checks found system when the pair was accepted. A
  // folder that cannot be made shows as a failed move of each ghost.
  std::string destination = state.newRoot + kSeparator + "system" + kSeparator + "ghosts";
  RunLocks locks;
  const std::array<PassPlan, 4> passes = PlanPasses(fs_, state.oldRoot);
  try {
    destination = NewGhostFolder(fs_, state.newRoot);
    if (fs_.EntryExists(destination) != kSuccess) fs_.MakeFolder(destination);
    // One run at a time converts into a folder or out of one. A folder that cannot be locked at
    // all (some network shares) is converted unlocked: each ghost's move is safe on its own.
    if (LockRun(fs_, destination, passes, locks) == kLockHeld) {
      state.Warn("Another conversion " + std::string(locks.into ? "into " : "from ") + locks.busy +
                 " is running.\r\nNo ghost was converted. Try again when it is over.");
      lastRun_ = RunOutcome::kLocked;
      return;
    }
    // What a run or an undo cut short left: its temporary files and the claims of its names.
    fs_.RemoveTemporaries(destination);
    for (const PassPlan& pass : passes) fs_.RemoveTemporaries(FolderOf(pass.pattern));
  } catch (const std::exception& failure) {
    // Converted as an unlocked folder is; the error keeps the old folders from being declared
    // safe to delete.
    state.ReportError(destination, "", ReasonOf(fs_, failure));
  }
  if (!StartJournal(passes, destination)) {
    lastRun_ = RunOutcome::kNoJournal;
    return;
  }

  ConsoleLog log(state, fs_);
  std::vector<RunEvents*> listeners = {&log};
  listeners.insert(listeners.end(), listeners_.begin(), listeners_.end());
  JournalHook hook(journal_);
  CarryOut(fs_, PlanConversion(fs_, passes, destination, false), &hook, listeners,
           BatchLimitsFor(fs_));

  journal_.Finish();
  journal_ = {};
  lastRun_ = RunOutcome::kDone;
  state.Inform(log.Summary());
}

}  // namespace korvane
