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
#include "engine/UndoJournal.h"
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

// What an undo learns of a journal's entries before it moves any: the first path that is no ghost
// of the run's installations, and each ghost folder once, in the order the entries name them.
class Survey {
 public:
  Survey(FileSystem& fs, const JournalEntries& entries) : fs_(fs), entries_(entries) {}

  void Take(const JournalEntry& entry) {
    if (!invalidPath.empty()) return;
    const JournalHeader& header = entries_.Header();
    // The run recorded its new paths under the real path of the new ghost folder.
    if (!realFolder_) fs_.RealPath(WrittenNewGhostFolder(header.newRoot), realFolder_.emplace());
    if (std::none_of(std::begin(kGhostSets), std::end(kGhostSets), [&](const GhostSet* set) {
          return IsGhostPathUnder(entry.oldPath, header.oldRoot, {set->folder});
        })) {
      invalidPath = entry.oldPath;
      return;
    }
    if (!IsGhostPathUnder(entry.newPath, header.newRoot, {kSystemFolder, kNewGhostFolder}) &&
        !IsGhostPathUnder(entry.newPath, *realFolder_, {})) {
      invalidPath = entry.newPath;
      return;
    }
    for (const std::string* path : {&entry.oldPath, &entry.newPath}) {
      std::string folder = FolderOf(*path);
      if (!known.insert(folder).second) continue;
      if (path == &entry.oldPath) oldFolders.push_back(folder);
      folders.push_back(std::move(folder));
    }
  }

  std::string invalidPath;
  std::vector<std::string> folders;
  std::vector<std::string> oldFolders;  // those the entries' old paths name
  std::set<std::string> known;

 private:
  FileSystem& fs_;
  const JournalEntries& entries_;
  std::optional<std::string> realFolder_;
};

// Whether an existing ghost folder is still a folder of the run: one that leads where it led when
// the run started, through whatever links (of the folder itself or of a folder above it), or,
// where the journal recorded no place for it, a folder that is not a link.
bool FolderOfTheRun(FileSystem& fs, const JournalHeader& header, const std::string& path,
                    const EntryStatus& status) {
  const auto place = std::find_if(header.places.begin(), header.places.end(),
                                  [&](const FolderPlace& each) { return each.path == path; });
  if (place == header.places.end() && status.kind != EntryStatus::Kind::kLink)
    return status.kind == EntryStatus::Kind::kFolder;
  std::string real;
  return place != header.places.end() && fs.RealPath(path, real) == kSuccess && real == place->real;
}

// The first ghost folder of the journal that is now no folder of the run; empty when none. A
// missing old folder is made again.
std::string LinkedFolder(FileSystem& fs, const JournalHeader& header,
                         const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    EntryStatus status;
    if (fs.Status(folder, status) == kSuccess && !FolderOfTheRun(fs, header, folder, status))
      return folder;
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
UndoneGhost PreviewGhost(FileSystem& fs, const JournalEntry& entry, UndoRecords& records) {
  UndoneGhost ghost{entry.newPath, entry.oldPath, Outcome::kRestored, kSuccess};
  UndoRewrite check(entry.rewrite);
  if (entry.kind == JournalEntry::Kind::kRewritten) {
    // Only the very bytes the run wrote are rewritten back.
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
  if (EntryStatus old; fs.Status(entry.oldPath, old) == kSuccess) {
    // As the undo meets it: a move back cut short that an undo recorded is finished, any other
    // file keeps the name.
    EntryStatus now;
    bool same = false;
    if (fs.Status(entry.newPath, now) != kSuccess ||
        HoldsTheMove(fs, entry.newPath, now, entry.oldPath, old,
                     entry.kind == JournalEntry::Kind::kRewritten ? &check : nullptr, &records,
                     same) != kSuccess ||
        !same)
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

// Makes again an old ghost folder deleted after the run, as its summary advised, with the owner
// and permissions it had then (the run could empty it, so they let its owner write): made by
// whoever undoes, root often, it would shut the game's user out.
void MakeDeletedFolder(FileSystem& fs, const JournalHeader& header, const std::string& folder) {
  if (folder.empty() || fs.EntryExists(folder) == kSuccess) return;
  if (fs.MakeFolder(folder) != kSuccess) return;
  for (const RecordedFolder& recorded : header.oldFolders) {
    if (recorded.path != folder) continue;
    if (recorded.owner && recorded.group) fs.SetOwner(folder, *recorded.owner, *recorded.group);
    fs.SetPermissions(folder, recorded.permissions);
  }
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

// Moves back, in batches, the ghosts that can go back, last first: the batch looks at each as it
// goes, and is recorded in the undo's journal before any of its old names reappears. The ghost
// folders are held from the start, and one that changed stops the undo before its next batch, as
// does being asked to stop; a journal that fails leaves the rest where the run put it, failed with
// the journal's error.
void MoveBack(FileSystem& fs, const JournalHeader& header, const Survey& survey,
              JournalEntries& entries, const UndoBatchDone& batchDone, UndoJournal& journal,
              UndoRecords& records, const UndoListener& report) {
  const std::size_t kBatch = BatchLimitsFor(fs).ghosts;
  constexpr std::size_t kNoJob = static_cast<std::size_t>(-1);
  for (const std::string& folder : survey.oldFolders) MakeDeletedFolder(fs, header, folder);
  RunFolders held(fs, survey.known);
  std::vector<JournalEntry> batch;
  std::size_t done = 0;
  ErrorCode unrecorded = kSuccess;
  while (entries.Previous(kBatch, batch)) {
    const bool asked = !unrecorded && done > 0 && batchDone && batchDone(done);
    if (asked || unrecorded || held.Changed()) {
      // The rest stays where the run put it.
      const Outcome why = unrecorded ? Outcome::kFailed
                          : asked    ? Outcome::kNotReached
                                     : Outcome::kFolderChanged;
      do {
        for (const JournalEntry& entry : batch)
          report({entry.newPath, entry.oldPath, why, unrecorded});
      } while (entries.Previous(kBatch, batch));
      return;
    }
    done += batch.size();
    std::vector<MoveJob> jobs;
    std::deque<UndoRewrite> rewrites;
    // A ghost that is no longer as the run moved it stays out of the batch.
    std::vector<std::size_t> jobOf(batch.size(), kNoJob);
    for (std::size_t at = 0; at < batch.size(); ++at) {
      const JournalEntry& entry = batch[at];
      std::optional<EntryStatus> now;
      if (entry.moved) {
        EntryStatus status;
        const ErrorCode code = fs.Status(entry.newPath, status);
        if (code == kSuccess && !StillAsMoved(status, *entry.moved)) continue;
        if (code == kSuccess) now = status;
      }
      jobOf[at] = jobs.size();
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
    records.Expect(batch);
    unrecorded = MoveBatch(fs, jobs, &journal, &records);
    for (std::size_t at = 0; at < batch.size(); ++at) {
      const JournalEntry& entry = batch[at];
      if (jobOf[at] == kNoJob) {
        report({entry.newPath, entry.oldPath, Outcome::kChanged, kSuccess});
        continue;
      }
      const MoveJob& job = jobs[jobOf[at]];
      UndoneGhost ghost{job.from, job.to, Outcome::kRestored, job.result.move};
      if (ghost.error == kSuccess) {
        if (job.result.bothKept) ghost.outcome = Outcome::kKeptBoth;
        // Only a copy from another volume can have lost them.
        if (job.step == MoveJob::Step::kCopy) RestorePermissions(fs, entry);
      } else if (job.onlyRewritten && job.result.content == RewrittenMove::Content::kKept) {
        ghost.outcome = Outcome::kChanged;
      } else if (fs.EntryExists(ghost.from) != kSuccess) {
        // Not there: it is back or gone.
        ghost.outcome = GoneOutcome(fs, entry);
      } else if (fs.EntryExists(ghost.to) == kSuccess) {
        ghost.outcome = Outcome::kOldNameTaken;
      } else {
        ghost.outcome = Outcome::kFailed;
      }
      if (ghost.outcome != Outcome::kFailed) ghost.error = kSuccess;
      report(ghost);
    }
  }
}
}  // namespace

std::size_t UndoResult::Looked() const {
  std::size_t looked = 0;
  for (const std::size_t count : found) looked += count;
  return looked;
}

std::size_t UndoResult::Back() const {
  return found[static_cast<std::size_t>(Outcome::kRestored)] +
         found[static_cast<std::size_t>(Outcome::kAlreadyBack)];
}

bool UndoResult::Complete() const {
  if (locked || lockError || readError || undoJournalError || damaged || !missingRoot.empty() ||
      !invalidPath.empty() || !linkedFolder.empty())
    return false;
  return Back() == Looked();
}

UndoResult UndoRun(FileSystem& fs, const Journal& journal, bool dryRun, const UndoListener& each,
                   const UndoBatchDone& batchDone) {
  UndoResult result;
  // Every entry is looked at before any ghost moves; a journal without its entries in memory
  // is read from its file, as the undo goes.
  JournalEntries entries;
  const JournalHeader& header = entries.Header();
  Survey survey(fs, entries);
  result.readError =
      entries.Start(fs, journal, [&](const JournalEntry& entry) { survey.Take(entry); });
  result.damaged = entries.Damaged();
  if (result.readError) return result;
  // Without its installations, no ghost can go back: that, not each ghost, is the news.
  for (const std::string* root : {&header.oldRoot, &header.newRoot}) {
    if (fs.EntryExists(*root) == kSuccess) continue;
    result.missingRoot = *root;
    result.oldRootMissing = root == &header.oldRoot;
    return result;
  }
  // The undo goes nowhere but into the ghost folders of the run's installations.
  result.invalidPath = survey.invalidPath;
  if (result.invalidPath.empty()) result.linkedFolder = LinkedFolder(fs, header, survey.folders);
  if (!result.invalidPath.empty() || !result.linkedFolder.empty()) return result;
  // The same locks as a run of the installations takes, whatever the journal holds: a run still
  // going, into these folders or out of them, is neither undone nor marked undone.
  RunLocks locks;
  const std::string destination = NewGhostFolder(fs, header.newRoot);
  const Passes passes = PlanPasses(fs, header.oldRoot);
  if (const ErrorCode code = LockRun(fs, destination, passes, locks)) {
    result.locked = code == kLockHeld;
    if (!result.locked) {
      result.unlockedFolder = locks.busy;
      result.lockError = code;
    }
    return result;
  }
  UndoJournal undoJournal;
  if (!dryRun) {
    // Nothing goes back unrecorded.
    if (const ErrorCode code = undoJournal.Open(fs, journal.path)) {
      result.undoJournal = UndoJournalPath(journal.path);
      result.undoJournalError = code;
      return result;
    }
    // What a run or an undo cut short left: its temporary files and the claims of its names.
    for (const std::string& folder : FoldersOfRun(destination, passes))
      fs.RemoveTemporaries(folder);
  }
  const UndoListener report = [&](const UndoneGhost& ghost) {
    ++result.found[static_cast<std::size_t>(ghost.outcome)];
    each(ghost);
  };
  UndoRecords records(journal.path);
  if (dryRun) {
    std::vector<JournalEntry> group;
    while (entries.Previous(BatchLimits().ghosts, group))
      for (const JournalEntry& entry : group) {
        records.Expect(std::span(&entry, 1));
        report(PreviewGhost(fs, entry, records));
      }
  } else {
    MoveBack(fs, header, survey, entries, batchDone, undoJournal, records, report);
    undoJournal.Finish();
  }
  // Bytes of the journal that changed during the undo left ghosts unknown.
  result.damaged = entries.Damaged();
  if (!dryRun && result.Complete() && !journal.undone)
    result.markError = MarkUndone(fs, journal.path, static_cast<std::int64_t>(std::time(nullptr)));
  // The ghost folder the run made goes too, once empty again and no longer held.
  locks = {};
  if (!dryRun && result.Complete() && !header.madeFolder.empty())
    fs.RemoveEmptyFolder(header.madeFolder);
  return result;
}

std::string RootStillThere(FileSystem& fs, const Journal& journal, const std::string& oldRoot,
                           const std::string& newRoot) {
  for (const auto& [recorded, given] :
       {std::pair(&journal.header.oldRoot, &oldRoot), std::pair(&journal.header.newRoot, &newRoot)})
    if (*recorded != *given && fs.EntryExists(*recorded) == kSuccess) return *recorded;
  return {};
}

UndoResult UndoRun(FileSystem& fs, const Journal& journal, bool dryRun) {
  std::vector<UndoneGhost> ghosts;
  UndoResult result =
      UndoRun(fs, journal, dryRun, [&](const UndoneGhost& ghost) { ghosts.push_back(ghost); });
  result.ghosts = std::move(ghosts);
  return result;
}

}  // namespace korvane
