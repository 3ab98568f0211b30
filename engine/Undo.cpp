#include "engine/Undo.h"

#include <ctime>
#include <memory>

#include "engine/UndoRewrite.h"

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

UndoneGhost UndoGhost(FileSystem& fs, const JournalEntry& entry, bool dryRun) {
  UndoneGhost ghost{entry.newPath, entry.oldPath, Outcome::kRestored, kSuccess};
  const bool rewritten = entry.kind == JournalEntry::Kind::kRewritten;
  if (rewritten) {
    // Only the very bytes the run wrote are rewritten back.
    UndoRewrite check(entry.rewrite);
    ContentRewrite::Verdict verdict;
    ghost.error = fs.Inspect(entry.newPath, check, verdict);
    if (ghost.error == kSuccess && verdict != ContentRewrite::Verdict::kRewrite)
      ghost.outcome = Outcome::kChanged;
  } else {
    ghost.error = fs.EntryExists(entry.newPath);
  }
  if (ghost.outcome == Outcome::kChanged) return ghost;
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
  if (dryRun) {
    if (fs.EntryExists(entry.oldPath) == kSuccess) ghost.outcome = Outcome::kOldNameTaken;
    return ghost;
  }
  // The old folders may have been deleted after the run, as its summary advised.
  const std::string folder = FolderOf(entry.oldPath);
  if (!folder.empty() && fs.EntryExists(folder) != kSuccess) fs.MakeFolder(folder);

  if (rewritten) {
    UndoRewrite rewrite(entry.rewrite);
    const RewrittenMove moved = fs.MoveRewritten(entry.newPath, entry.oldPath, rewrite);
    ghost.error = moved.move;
  } else {
    ghost.error = fs.Move(entry.newPath, entry.oldPath);
  }
  if (ghost.error == kSuccess) return ghost;
  ghost.outcome =
      fs.EntryExists(entry.oldPath) == kSuccess ? Outcome::kOldNameTaken : Outcome::kFailed;
  if (ghost.outcome == Outcome::kOldNameTaken) ghost.error = kSuccess;
  return ghost;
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
  for (auto entry = journal.entries.rbegin(); entry != journal.entries.rend(); ++entry)
    result.ghosts.push_back(UndoGhost(fs, *entry, dryRun));
  if (!dryRun && result.Complete() && !journal.undone)
    MarkUndone(fs, journal.path, static_cast<std::int64_t>(std::time(nullptr)));
  return result;
}

}  // namespace korvane
