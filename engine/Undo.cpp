#include "engine/Undo.h"

#include <algorithm>
#include <ctime>
#include <deque>
#include <memory>

#include "engine/UndoRewrite.h"
#include "platform/SafeMove.h"

namespace korvane {

namespace {
using Outcome = UndoneGhost::Outcome;

std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.rfind(kSeparator);
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// Where a ghost is that the run's journal names: the converted copy gone and the old name taken
// means an earlier undo put it back.
Outcome GoneOutcome(FileSystem& fs, const JournalEntry& entry) {
  return fs.EntryExists(entry.oldPath) == kSuccess ? Outcome::kAlreadyBack : Outcome::kRemoved;
}

// Looks at one ghost before anything moves: whether it can go back. A dry run stops here.
UndoneGhost CheckGhost(FileSystem& fs, const JournalEntry& entry, bool dryRun) {
  UndoneGhost ghost{entry.newPath, entry.oldPath, Outcome::kRestored, kSuccess};
  if (entry.kind == JournalEntry::Kind::kRewritten) {
    // Only the very bytes the run wrote are rewritten back.
    UndoRewrite check(entry.rewrite);
    ContentRewrite::Verdict verdict;
    ghost.error = fs.Inspect(entry.newPath, check, verdict);
    if (ghost.error == kSuccess && verdict != ContentRewrite::Verdict::kRewrite) {
      ghost.outcome = Outcome::kChanged;
      return ghost;
    }
  } else {
    ghost.error = fs.EntryExists(entry.newPath);
  }
  if (ghost.error != kSuccess) {
    // There but unreadable is a failure; not there, it is back or gone.
    if (fs.EntryExists(entry.newPath) == kSuccess) {
      ghost.outcome = Outcome::kFailed;
    } else {
      ghost.outcome = GoneOutcome(fs, entry);
      ghost.error = kSuccess;
    }
    return ghost;
  }
  if (dryRun && fs.EntryExists(entry.oldPath) == kSuccess) ghost.outcome = Outcome::kOldNameTaken;
  return ghost;
}

// Moves back, in batches, the ghosts that can go back.
void MoveBack(FileSystem& fs, const std::vector<const JournalEntry*>& entries,
              std::vector<UndoneGhost>& ghosts) {
  constexpr std::size_t kBatch = 256;
  std::vector<std::size_t> going;
  for (std::size_t i = 0; i < ghosts.size(); ++i)
    if (ghosts[i].outcome == Outcome::kRestored) going.push_back(i);
  for (std::size_t first = 0; first < going.size(); first += kBatch) {
    const std::size_t end = std::min(going.size(), first + kBatch);
    std::vector<MoveJob> jobs;
    std::deque<UndoRewrite> rewrites;
    for (std::size_t at = first; at < end; ++at) {
      const JournalEntry& entry = *entries[going[at]];
      // The old folders may have been deleted after the run, as its summary advised.
      const std::string folder = FolderOf(entry.oldPath);
      if (!folder.empty() && fs.EntryExists(folder) != kSuccess) fs.MakeFolder(folder);
      MoveJob& job = jobs.emplace_back();
      job.from = entry.newPath;
      job.to = entry.oldPath;
      if (entry.kind == JournalEntry::Kind::kRewritten)
        job.rewrite = &rewrites.emplace_back(entry.rewrite);
    }
    MoveBatch(fs, jobs, nullptr);
    for (std::size_t at = first; at < end; ++at) {
      UndoneGhost& ghost = ghosts[going[at]];
      ghost.error = jobs[at - first].result.move;
      if (ghost.error == kSuccess) continue;
      ghost.outcome =
          fs.EntryExists(ghost.to) == kSuccess ? Outcome::kOldNameTaken : Outcome::kFailed;
      if (ghost.outcome == Outcome::kOldNameTaken) ghost.error = kSuccess;
    }
  }
}
}  // namespace

bool UndoResult::Complete() const {
  if (locked) return false;
  for (const UndoneGhost& ghost : ghosts)
    if (ghost.outcome != Outcome::kRestored && ghost.outcome != Outcome::kAlreadyBack) return false;
  return true;
}

UndoResult UndoRun(FileSystem& fs, const Journal& journal, bool dryRun) {
  UndoResult result;
  // The same lock as a conversion into the folder the run converted into.
  std::unique_ptr<FolderLock> lock;
  if (!journal.entries.empty()) {
    const std::string folder = FolderOf(journal.entries.front().newPath);
    if (fs.EntryExists(folder) == kSuccess && fs.LockFolder(folder, lock) == kLockHeld) {
      result.locked = true;
      return result;
    }
  }
  std::vector<const JournalEntry*> entries;
  for (auto entry = journal.entries.rbegin(); entry != journal.entries.rend(); ++entry) {
    entries.push_back(&*entry);
    result.ghosts.push_back(CheckGhost(fs, *entry, dryRun));
  }
  if (!dryRun) MoveBack(fs, entries, result.ghosts);
  if (!dryRun && result.Complete() && !journal.undone)
    MarkUndone(fs, journal.path, static_cast<std::int64_t>(std::time(nullptr)));
  return result;
}

}  // namespace korvane
