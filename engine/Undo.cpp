#include "engine/Undo.h"

#include <algorithm>
#include <ctime>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "engine/BatchLimits.h"
#include "engine/GhostSets.h"
#include "engine/Plan.h"
#include "engine/RunFolders.h"
#include "engine/RunLock.h"
#include "engine/UndoRewrite.h"
#include "folders/InstallationLayout.h"
#include "platform/AsciiCase.h"
#include "platform/Path.h"
#include "platform/SafeMove.h"

namespace korvane {

namespace {
using Outcome = UndoneGhost::Outcome;

// A name the run may have moved: one level, no "." or "..", a ghost's extension.
bool IsGhostName(std::string_view name) {
#ifdef _WIN32
  constexpr std::string_view kNotInName("/\\:\0", 4);
#else
  constexpr std::string_view kNotInName("/\0", 2);
#endif
  if (name.find_first_of(kNotInName) != std::string_view::npos) return false;
  for (const std::string_view extension : {std::string_view(".grec"), std::string_view(".boo_01")})
    if (name.size() > extension.size() &&
        SameAsciiCase(name.substr(name.size() - extension.size()), extension))
      return true;
  return false;
}

// Whether path is base, each of the folders (as the system may have cased them), then a ghost's
// name.
bool IsGhostPathUnder(std::string_view path, std::string_view base,
                      std::initializer_list<std::string_view> folders) {
  const std::optional<std::string_view> below = PathBelow(base, path);
  if (!below) return false;
  std::string_view rest = *below;
  for (const std::string_view folder : folders) {
    if (rest.size() < folder.size() + 2 || rest[folder.size()] != kSeparator ||
        !SameAsciiCase(rest.substr(0, folder.size()), folder))
      return false;
    rest.remove_prefix(folder.size() + 1);
  }
  return IsGhostName(rest);
}

// The first path of the journal that is no ghost of its run's installations; empty when none.
std::string InvalidPath(FileSystem& fs, const Journal& journal) {
  const JournalHeader& header = journal.header;
  // The run recorded its new paths under the real path of the new ghost folder.
  std::string realFolder;
  fs.RealPath(WrittenNewGhostFolder(header.newRoot), realFolder);
  for (const JournalEntry& entry : journal.entries) {
    if (std::none_of(std::begin(kGhostSets), std::end(kGhostSets), [&](const GhostSet* set) {
          return IsGhostPathUnder(entry.oldPath, header.oldRoot, {set->folder});
        }))
      return entry.oldPath;
    if (!IsGhostPathUnder(entry.newPath, header.newRoot, {kSystemFolder, kNewGhostFolder}) &&
        !IsGhostPathUnder(entry.newPath, realFolder, {}))
      return entry.newPath;
  }
  return {};
}

// Whether an existing ghost folder is still a folder of the run: a folder, or a link that leads
// where it led when the run started.
bool FolderOfTheRun(FileSystem& fs, const JournalHeader& header, const std::string& path,
                    const EntryStatus& status) {
  if (status.kind != EntryStatus::Kind::kLink) return status.kind == EntryStatus::Kind::kFolder;
  std::string real;
  if (fs.RealPath(path, real) != kSuccess) return false;
  return std::any_of(header.places.begin(), header.places.end(), [&](const FolderPlace& place) {
    return place.path == path && place.real == real;
  });
}

// The first ghost folder of the journal that is now no folder of the run; empty when none. A
// missing old folder is made again.
std::string LinkedFolder(FileSystem& fs, const Journal& journal) {
  std::set<std::string> folders;
  for (const JournalEntry& entry : journal.entries) {
    for (const std::string* path : {&entry.oldPath, &entry.newPath}) {
      const std::string folder = FolderOf(*path);
      EntryStatus status;
      if (folders.insert(folder).second && fs.Status(folder, status) == kSuccess &&
          !FolderOfTheRun(fs, journal.header, folder, status))
        return folder;
    }
  }
  return {};
}

// A ghost moved as it was goes back only as the very file the run moved: a regular file of the
// size and modification time it had then.
bool StillAsMoved(const EntryStatus& now, const EntryStatus& moved) {
  return now.kind == EntryStatus::Kind::kFile && moved.kind == now.kind && now.size == moved.size &&
         now.modified == moved.modified;
}

// Where a ghost is that the run's journal names: the converted copy gone and the old name taken
// means an earlier undo put it back.
Outcome GoneOutcome(FileSystem& fs, const JournalEntry& entry) {
  return fs.EntryExists(entry.oldPath) == kSuccess ? Outcome::kAlreadyBack : Outcome::kRemoved;
}

// What a dry run finds of one ghost: whether it could go back.
UndoneGhost PreviewGhost(FileSystem& fs, const JournalEntry& entry) {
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
  } else if (entry.moved) {
    EntryStatus now;
    ghost.error = fs.Status(entry.newPath, now);
    if (ghost.error == kSuccess && !StillAsMoved(now, *entry.moved)) {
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
  if (fs.EntryExists(entry.oldPath) == kSuccess) {
    ghost.outcome = Outcome::kOldNameTaken;
    return ghost;
  }
  // The undo makes the old ghost folder again, but not the installation around it.
  const std::string folder = FolderOf(entry.oldPath);
  if (fs.EntryExists(folder) != kSuccess && fs.EntryExists(FolderOf(folder)) != kSuccess) {
    ghost.outcome = Outcome::kFailed;
    ghost.error = kPathNotFound;
  }
  return ghost;
}

// Makes again an old ghost folder deleted after the run, as its summary advised, with the
// permissions it had then (the run could empty it, so they let its owner write).
void MakeDeletedFolder(FileSystem& fs, const JournalHeader& header, const std::string& folder,
                       std::set<std::string>& looked) {
  if (folder.empty() || !looked.insert(folder).second || fs.EntryExists(folder) == kSuccess) return;
  if (fs.MakeFolder(folder) != kSuccess) return;
  for (const RecordedFolder& recorded : header.oldFolders)
    if (recorded.path == folder) fs.SetPermissions(folder, recorded.permissions);
}

// Gives a ghost moved back as it was the permissions it had before the run, which a volume
// without permissions of its own (NTFS or exFAT through FUSE) did not keep.
void RestorePermissions(FileSystem& fs, const JournalEntry& entry) {
  EntryStatus now;
  if (entry.kind != JournalEntry::Kind::kMoved || entry.permissions == 0 ||
      fs.Status(entry.oldPath, now) != kSuccess || now.kind != EntryStatus::Kind::kFile ||
      now.permissions == entry.permissions)
    return;
  fs.SetPermissions(entry.oldPath, entry.permissions);
}

// The ghosts from `first` on, left where the run put them, for `outcome`.
void LeaveTheRest(const std::vector<const JournalEntry*>& entries, std::size_t first,
                  Outcome outcome, std::vector<UndoneGhost>& ghosts) {
  for (std::size_t at = first; at < entries.size(); ++at)
    ghosts.push_back({entries[at]->newPath, entries[at]->oldPath, outcome, kSuccess});
}

// Moves back, in batches, the ghosts that can go back: the batch looks at each as it goes. The
// ghost folders are held from the start, and one that changed stops the undo before its next
// batch, as does being asked to stop.
void MoveBack(FileSystem& fs, const JournalHeader& header,
              const std::vector<const JournalEntry*>& entries, const UndoBatchDone& batchDone,
              std::vector<UndoneGhost>& ghosts) {
  const std::size_t kBatch = BatchLimitsFor(fs).ghosts;
  constexpr std::size_t kNoJob = static_cast<std::size_t>(-1);
  std::set<std::string> folders, made;
  for (const JournalEntry* entry : entries) {
    MakeDeletedFolder(fs, header, FolderOf(entry->oldPath), made);
    folders.insert(FolderOf(entry->oldPath));
    folders.insert(FolderOf(entry->newPath));
  }
  RunFolders held(fs, folders);
  for (std::size_t first = 0; first < entries.size(); first += kBatch) {
    const std::size_t end = std::min(entries.size(), first + kBatch);
    if (first > 0 && batchDone && batchDone(first)) {
      LeaveTheRest(entries, first, Outcome::kNotReached, ghosts);
      return;
    }
    if (held.Changed()) {
      LeaveTheRest(entries, first, Outcome::kFolderChanged, ghosts);
      return;
    }
    std::vector<MoveJob> jobs;
    std::deque<UndoRewrite> rewrites;
    // A ghost that is no longer as the run moved it stays out of the batch.
    std::vector<std::size_t> jobOf(end - first, kNoJob);
    for (std::size_t at = first; at < end; ++at) {
      const JournalEntry& entry = *entries[at];
      std::optional<EntryStatus> now;
      if (entry.moved) {
        EntryStatus status;
        const ErrorCode code = fs.Status(entry.newPath, status);
        if (code == kSuccess && !StillAsMoved(status, *entry.moved)) continue;
        if (code == kSuccess) now = status;
      }
      jobOf[at - first] = jobs.size();
      MoveJob& job = jobs.emplace_back();
      job.from = entry.newPath;
      job.to = entry.oldPath;
      job.source = now;
      job.onlyFiles = true;
      if (entry.kind == JournalEntry::Kind::kRewritten) {
        // Only the very bytes the run wrote are rewritten back, and nothing else ever takes an
        // old name.
        job.rewrite = &rewrites.emplace_back(entry.rewrite);
        job.onlyRewritten = true;
      }
    }
    MoveBatch(fs, jobs, nullptr);
    for (std::size_t at = first; at < end; ++at) {
      if (jobOf[at - first] == kNoJob) {
        ghosts.push_back({entries[at]->newPath, entries[at]->oldPath, Outcome::kChanged, kSuccess});
        continue;
      }
      const MoveJob& job = jobs[jobOf[at - first]];
      UndoneGhost& ghost =
          ghosts.emplace_back(UndoneGhost{job.from, job.to, Outcome::kRestored, job.result.move});
      if (ghost.error == kSuccess) {
        if (job.result.bothKept) ghost.outcome = Outcome::kKeptBoth;
        // Only a copy from another volume can have lost them.
        if (job.step == MoveJob::Step::kCopy) RestorePermissions(fs, *entries[at]);
        continue;
      }
      if (job.onlyRewritten && job.result.content == RewrittenMove::Content::kKept) {
        ghost.outcome = Outcome::kChanged;
      } else if (fs.EntryExists(ghost.from) != kSuccess) {
        // Not there: it is back or gone.
        ghost.outcome = GoneOutcome(fs, *entries[at]);
      } else if (fs.EntryExists(ghost.to) == kSuccess) {
        ghost.outcome = Outcome::kOldNameTaken;
      } else {
        ghost.outcome = Outcome::kFailed;
        continue;
      }
      ghost.error = kSuccess;
    }
  }
}
}  // namespace

bool UndoResult::Complete() const {
  if (locked || damaged || !missingRoot.empty() || !invalidPath.empty() || !linkedFolder.empty())
    return false;
  for (const UndoneGhost& ghost : ghosts)
    if (ghost.outcome != Outcome::kRestored && ghost.outcome != Outcome::kAlreadyBack) return false;
  return true;
}

UndoResult UndoRun(FileSystem& fs, const Journal& journal, bool dryRun,
                   const UndoBatchDone& batchDone) {
  // A run as a listing gives it holds none of its entries: an undo of it without them would put
  // no ghost back, yet mark it undone.
  if (journal.entries.size() < journal.ghosts) {
    Journal whole;
    ReadJournal(fs, journal.path, whole);
    return UndoRun(fs, whole, dryRun, batchDone);
  }
  UndoResult result;
  result.damaged = journal.damaged;
  // Without its installations, no ghost can go back: that, not each ghost, is the news.
  for (const std::string* root : {&journal.header.oldRoot, &journal.header.newRoot}) {
    if (fs.EntryExists(*root) == kSuccess) continue;
    result.missingRoot = *root;
    result.oldRootMissing = root == &journal.header.oldRoot;
    return result;
  }
  // The undo goes nowhere but into the ghost folders of the run's installations.
  result.invalidPath = InvalidPath(fs, journal);
  if (result.invalidPath.empty()) result.linkedFolder = LinkedFolder(fs, journal);
  if (!result.invalidPath.empty() || !result.linkedFolder.empty()) return result;
  // The same locks as a run of the installations takes, whatever the journal holds: a run still
  // going, into these folders or out of them, is neither undone nor marked undone.
  RunLocks locks;
  const std::string destination = NewGhostFolder(fs, journal.header.newRoot);
  const Passes passes = PlanPasses(fs, journal.header.oldRoot);
  if (LockRun(fs, destination, passes, locks) == kLockHeld) {
    result.locked = true;
    return result;
  }
  if (!dryRun) {
    // What a run or an undo cut short left: its temporary files and the claims of its names.
    fs.RemoveTemporaries(destination);
    for (const PassPlan& pass : passes) fs.RemoveTemporaries(FolderOf(pass.pattern));
  }
  std::vector<const JournalEntry*> entries;
  for (auto entry = journal.entries.rbegin(); entry != journal.entries.rend(); ++entry) {
    entries.push_back(&*entry);
    if (dryRun) result.ghosts.push_back(PreviewGhost(fs, *entry));
  }
  if (!dryRun) MoveBack(fs, journal.header, entries, batchDone, result.ghosts);
  if (!dryRun && result.Complete() && !journal.undone)
    result.markError = MarkUndone(fs, journal.path, static_cast<std::int64_t>(std::time(nullptr)));
  return result;
}

}  // namespace korvane
