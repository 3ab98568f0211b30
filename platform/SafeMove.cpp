#include "platform/SafeMove.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "platform/AsciiCase.h"
#include "platform/ContentStream.h"
#include "platform/ExceptionCode.h"
#include "platform/Path.h"

namespace korvane {
namespace {

using Step = MoveJob::Step;
using Content = RewrittenMove::Content;
using Kind = EntryStatus::Kind;

void Fail(MoveJob& job, ErrorCode code) {
  job.result.move = code;
  job.step = Step::kNone;
  job.copy.reset();
}

// Whether the folder holds an entry of exactly the name of path, case included.
bool ExactlyNamed(FileSystem& fs, const std::string& path) {
  std::vector<FoundFile> found;
  if (fs.Find(path, found) != kSuccess) return false;
  return std::any_of(found.begin(), found.end(),
                     [&](const FoundFile& entry) { return NameOf(entry.path) == NameOf(path); });
}

// The rewrite the new name's content comes from: none when the file moves as it is.
ContentRewrite* RewriteOf(const MoveJob& job) {
  return job.facts.rewritten ? job.rewrite : nullptr;
}

// Writes the source's content, rewritten unless exact, into a new copy for the job's new name.
ErrorCode WriteCopy(FileSystem& fs, SourceFile& source, MoveJob& job, bool exact) {
  std::unique_ptr<NewCopy> copy;
  if (ErrorCode code = fs.CreateCopy(job.to, source, copy)) return code;
  if (ErrorCode code = Stream(source, exact ? nullptr : job.rewrite,
                              [&copy](std::string_view bytes, bool mayBeZeros) {
                                return copy->Write(bytes, mayBeZeros);
                              }))
    return code;
  if (ErrorCode code = copy->Finish(source, exact ? nullptr : job.rewrite)) return code;
  // What lands of an exact copy is told by its volume, which may keep coarser times than the
  // source's; of a rewritten one, by the copy itself, for a hook that asks (MoveJob::copy).
  if (exact)
    if (ErrorCode code = copy->Status(job.facts.landed)) return code;
  job.copy = std::move(copy);
  return kSuccess;
}

// Chooses the completion of a move cut short, or refuses a taken name.
void CompleteOrRefuse(FileSystem& fs, MoveJob& job, const EntryStatus& to, MoveRecords* records) {
  bool same = false;
  if (ErrorCode code =
          HoldsTheMove(fs, job.from, job.facts.source, job.to, to, RewriteOf(job), records, same))
    return Fail(job, code);
  if (!same) return Fail(job, kFileExists);
  job.copy.reset();
  job.facts.landed = to;
  job.step = Step::kComplete;
}

// The volumes of the batch's destination folders, each looked up once.
class Volumes {
 public:
  explicit Volumes(FileSystem& fs) : fs_(fs) {}
  // Whether `to` would be on another volume than the entry; unknown counts as the same, and the
  // rename then says.
  bool Another(const std::string& to, const EntryStatus& entry) {
    const std::string_view folder = FolderPartOf(to);
    auto found = volumes_.find(folder);
    if (found == volumes_.end()) {
      EntryStatus status;
      const bool known = fs_.Status(std::string(folder), status) == kSuccess;
      found = volumes_.emplace(folder, known ? status.volume : entry.volume).first;
    }
    return found->second != entry.volume;
  }

 private:
  FileSystem& fs_;
  std::map<std::string, std::uint64_t, std::less<>> volumes_;
};

// A file or link moved as it is to another volume is copied; anything else stays.
void CopyAcross(FileSystem& fs, MoveJob& job) {
  if (job.facts.source.kind == Kind::kLink) {
    job.step = Step::kCopyLink;
    return;
  }
  if (job.facts.source.kind != Kind::kFile) return Fail(job, kCrossVolume);
  std::unique_ptr<SourceFile> source;
  ErrorCode code = fs.OpenSource(job.from, source);
  if (code == kSuccess) code = WriteCopy(fs, *source, job, true);
  if (code != kSuccess) return Fail(job, code);
  job.step = Step::kCopy;
}

// Looks at one move before anything changes, and writes its new copy when it needs one.
void Prepare(FileSystem& fs, MoveJob& job, Volumes& volumes, MoveRecords* records) {
  // A file to rewrite is opened at once: what the system says of the open file is the status.
  std::unique_ptr<SourceFile> source;
  const ErrorCode opened = job.rewrite != nullptr ? fs.OpenSource(job.from, source) : kSuccess;
  if (source)
    job.facts.source = source->Status();
  else if (job.source)
    job.facts.source = *job.source;
  else if (ErrorCode code = fs.Status(job.from, job.facts.source))
    return Fail(job, code);
  if (job.onlyFiles && job.facts.source.kind != Kind::kFile) {
    job.notAFile = true;
    return Fail(job, kNotRegular);
  }
  job.facts.readOnly = job.facts.source.readOnly;
  job.facts.landed = job.facts.source;
  if (job.rewrite != nullptr) {
    ContentRewrite::Verdict verdict = ContentRewrite::Verdict::kKeep;
    const ErrorCode code = opened != kSuccess ? opened : Examine(*source, *job.rewrite, verdict);
    // A file whose text could not be read stays where it is, to be rewritten by a later run: moved
    // as it is, it would never be. A link has no text of its own to read, and moves as it is.
    if (code != kSuccess && job.facts.source.kind == Kind::kFile) return Fail(job, code);
    if (code != kSuccess)
      job.result = {kSuccess, Content::kNotRewritten, code};
    else if (verdict != ContentRewrite::Verdict::kRewrite)
      job.result = {kSuccess, Content::kKept, kSuccess};
    job.facts.rewritten = code == kSuccess && verdict == ContentRewrite::Verdict::kRewrite;
    if (job.onlyRewritten && !job.facts.rewritten) return Fail(job, code ? code : kInvalidData);
  }

  if (!job.nameFree) {
    EntryStatus to;
    const ErrorCode taken = fs.Status(job.to, to);
    if (taken == kSuccess) return CompleteOrRefuse(fs, job, to, records);
    // A name too long, a folder that cannot be read: the move would fail the same way.
    if (!taken.Missing()) return Fail(job, taken);
  }

  if (job.facts.rewritten) {
    // A rewritten copy that cannot be written (a full disk) leaves the file where it is, whole.
    if (const ErrorCode code = WriteCopy(fs, *source, job, false)) return Fail(job, code);
    job.step = Step::kCopy;
    return;
  }
  source.reset();
  if (volumes.Another(job.to, job.facts.source)) return CopyAcross(fs, job);
  job.step = Step::kRename;
}

// Gives one move its new name; a name taken meanwhile may hold this very move.
void Publish(FileSystem& fs, MoveJob& job, MoveRecords* records) {
  ErrorCode code = kSuccess;
  switch (job.step) {
    case Step::kCopy:
      code = job.copy->Publish();
      break;
    case Step::kCopyLink:
      code = fs.CopyLink(job.from, job.to);
      break;
    case Step::kRename:
      code = fs.Rename(job.from, job.to);
      // Some folders on one volume are still apart (bind mounts): the file is copied instead,
      // as a batch of its own.
      if (code == kCrossVolume) {
        CopyAcross(fs, job);
        if (job.step == Step::kNone) return;
        if (job.step == Step::kCopyLink) {
          code = fs.CopyLink(job.from, job.to);
          break;
        }
        code = job.copy->Flush();
        if (code == kSuccess) code = job.copy->Publish();
      }
      break;
    case Step::kNone:
    case Step::kComplete:
      return;
  }
  if (code == kSuccess) return;
  EntryStatus to;
  if (code != kFileExists || fs.Status(job.to, to) != kSuccess) return Fail(job, code);
  CompleteOrRefuse(fs, job, to, records);
  if (job.step != Step::kComplete) return;
  if (job.facts.source.kind != Kind::kLink) code = fs.FlushFile(job.to);
  if (code == kSuccess) code = fs.FlushFolder(FolderOf(job.to));
  if (code != kSuccess) Fail(job, code);
}

// Whether an entry is still the very file that was read, unchanged since: the same file, size and
// modification time.
bool Unchanged(const EntryStatus& now, const EntryStatus& read) {
  return now.kind == read.kind && now.volume == read.volume && now.id == read.id &&
         now.size == read.size && now.modified == read.modified;
}

void Withdraw(FileSystem& fs, MoveJob& job) {
  if (job.step == Step::kCopy && job.copy)
    job.copy->Unpublish();
  else if (job.step == Step::kCopyLink)
    fs.Remove(job.to);
}

// Runs one step of one move; an exception fails that move alone, which then stays (or is put
// back) where it was.
template <typename Step>
void Guarded(FileSystem& fs, MoveJob& job, Step step) {
  try {
    step();
  } catch (const std::exception& failure) {
    try {
      Withdraw(fs, job);
    } catch (const std::exception&) {
    }
    Fail(job, ExceptionCode(failure));
  }
}

// A call for the whole batch; an exception is its failure.
template <typename Call>
ErrorCode GuardedCall(Call call) {
  try {
    return call();
  } catch (const std::exception& failure) {
    return ExceptionCode(failure);
  }
}

}  // namespace

ErrorCode HoldsTheMove(FileSystem& fs, const std::string& from, const EntryStatus& fromStatus,
                       const std::string& to, const EntryStatus& toStatus, ContentRewrite* rewrite,
                       MoveRecords* records, bool& same) {
  same = false;
  // Whatever its bytes, an entry that no record gives to this move is someone else's.
  if (records == nullptr) return kSuccess;
  bool landed = false;
  if (ErrorCode code = records->Landed(fs, from, to, toStatus, landed)) return code;
  if (!landed) return kSuccess;
  // Where names that differ in case are one name, the new name may be the old one itself, or
  // another name's (a twin's converted copy): a completion would remove the only copy. Unknown
  // counts as one name.
  bool ignoreCase = true;
  fs.NamesIgnoreCase(FolderOf(to), ignoreCase);
  if (ignoreCase && (SameAsciiCase(from, to) || !ExactlyNamed(fs, to))) return kSuccess;
  if (fromStatus.kind == Kind::kLink && toStatus.kind == Kind::kLink) {
    // A link whose target cannot be read (or compared, as on Windows) is not this move's.
    std::string fromTarget, toTarget;
    same = fs.LinkTarget(from, fromTarget) == kSuccess && fs.LinkTarget(to, toTarget) == kSuccess &&
           fromTarget == toTarget;
    return kSuccess;
  }
  if (fromStatus.kind != Kind::kFile || toStatus.kind != Kind::kFile) return kSuccess;
  // Two names of one file: a move by link and unlink that was cut short.
  if (rewrite == nullptr && fromStatus.volume == toStatus.volume && fromStatus.id == toStatus.id) {
    same = true;
    return kSuccess;
  }
  if (rewrite == nullptr && fromStatus.size != toStatus.size) return kSuccess;
  std::unique_ptr<SourceFile> source, existing;
  if (ErrorCode code = fs.OpenSource(from, source)) return code;
  // A new name that cannot be read is not this move's.
  if (fs.OpenSource(to, existing) != kSuccess) return kSuccess;
  return SameContent(*source, rewrite, *existing, same);
}

ErrorCode MoveBatch(FileSystem& fs, std::span<MoveJob> jobs, BatchHook* hook, MoveRecords* records,
                    std::uint64_t copyBytes) {
  // Not needed: without it, each call walks its whole path.
  std::unique_ptr<FolderHold> hold;
  GuardedCall([&] {
    hold = fs.HoldFolders();
    return kSuccess;
  });
  Volumes volumes(fs);
  std::uint64_t copied = 0;
  for (MoveJob& job : jobs) {
    if (copied >= copyBytes) {
      job.deferred = true;
      continue;
    }
    Guarded(fs, job, [&] { Prepare(fs, job, volumes, records); });
    if (job.step == Step::kCopy) copied += job.facts.source.size;
  }

  // Every new copy on the disk, and every completed one, before any name changes.
  std::vector<NewCopy*> copies;
  for (MoveJob& job : jobs)
    if (job.step == Step::kCopy) copies.push_back(job.copy.get());
  if (!copies.empty())
    if (const ErrorCode code = GuardedCall([&] { return fs.FlushCopies(copies); }))
      for (MoveJob& job : jobs)
        if (job.step == Step::kCopy) Fail(job, code);
  std::set<std::string> flushed;
  for (MoveJob& job : jobs) {
    if (job.step != Step::kComplete) continue;
    const std::string folder = FolderOf(job.to);
    const ErrorCode code = GuardedCall([&] {
      // A link's whole content is its entry: the folder's flush takes it.
      ErrorCode failed = job.facts.source.kind == Kind::kLink ? kSuccess : fs.FlushFile(job.to);
      if (failed == kSuccess && !flushed.contains(folder)) failed = fs.FlushFolder(folder);
      return failed;
    });
    if (code == kSuccess)
      flushed.insert(folder);
    else
      Fail(job, code);
  }

  std::vector<MoveJob*> going;
  for (MoveJob& job : jobs)
    if (job.step != Step::kNone) going.push_back(&job);
  if (going.empty()) return kSuccess;
  if (hook != nullptr)
    if (const ErrorCode code = GuardedCall([&] { return hook->BeforeNewNames(going); })) {
      for (MoveJob* job : going) Fail(*job, code);
      return code;
    }

  // Looked up by a view of each new name's folder: the batch's moves mostly share one.
  std::set<std::string, std::less<>> folders;
  for (MoveJob* job : going) {
    Guarded(fs, *job, [&] { Publish(fs, *job, records); });
    if (job->step == Step::kNone || job->step == Step::kComplete) continue;
    const std::string_view folder = FolderPartOf(job->to);
    if (!folders.contains(folder)) folders.emplace(folder);
  }
  // Each new name on the disk before an old name goes; one whose folder cannot be flushed is
  // taken away again, and its file stays where it was.
  for (const std::string& folder : folders) {
    if (flushed.contains(folder)) continue;
    const ErrorCode code = GuardedCall([&] { return fs.FlushFolder(folder); });
    if (code == kSuccess) continue;
    for (MoveJob* job : going)
      if ((job->step == Step::kCopy || job->step == Step::kCopyLink) &&
          FolderOf(job->to) == folder) {
        Guarded(fs, *job, [&] { Withdraw(fs, *job); });
        Fail(*job, code);
      }
  }

  for (MoveJob* job : going) {
    if (job->step != Step::kCopy && job->step != Step::kCopyLink && job->step != Step::kComplete)
      continue;
    Guarded(fs, *job, [&] {
      EntryStatus now;
      ErrorCode code = fs.Status(job->from, now);
      // One that someone else removed meanwhile leaves the new copy as the only one.
      if (code.Missing()) return;
      // Written to or replaced while it was copied: the old name keeps what it holds now.
      if (code == kSuccess && !Unchanged(now, job->facts.source)) {
        job->result.bothKept = true;
        return;
      }
      // One that cannot be looked at is not known to be unchanged: it stays, alone.
      if (code == kSuccess) code = fs.Remove(job->from);
      if (code == kSuccess || code.Missing()) return;
      Withdraw(fs, *job);
      Fail(*job, code);
    });
  }
  for (MoveJob* job : going) job->copy.reset();
  if (hook != nullptr)
    GuardedCall([&] {
      hook->AfterMoves(going);
      return kSuccess;
    });
  return kSuccess;
}

// The move of one file is a batch of its own.
namespace {
class OneHook : public BatchHook {
 public:
  explicit OneHook(MoveHook& hook) : hook_(hook) {}
  ErrorCode BeforeNewNames(const std::vector<MoveJob*>& moves) override {
    return hook_.BeforeOldNameGoes(moves.front()->facts);
  }

 private:
  MoveHook& hook_;
};

RewrittenMove MoveOne(FileSystem& fs, const std::string& from, const std::string& to,
                      ContentRewrite* rewrite, MoveHook* hook) {
  MoveJob job;
  job.from = from;
  job.to = to;
  job.rewrite = rewrite;
  std::optional<OneHook> told;
  if (hook != nullptr) told.emplace(*hook);
  // A move of its own keeps no records: a taken name is always someone else's.
  MoveBatch(fs, std::span<MoveJob>(&job, 1), told ? &*told : nullptr, nullptr);
  return job.result;
}
}  // namespace

ErrorCode FileSystem::Move(const std::string& from, const std::string& to, MoveHook* hook) {
  return MoveOne(*this, from, to, nullptr, hook).move;
}

RewrittenMove FileSystem::MoveRewritten(const std::string& from, const std::string& to,
                                        ContentRewrite& rewrite, MoveHook* hook) {
  return MoveOne(*this, from, to, &rewrite, hook);
}

ErrorCode FileSystem::Inspect(const std::string& path, ContentRewrite& rewrite,
                              ContentRewrite::Verdict& verdict) {
  std::unique_ptr<SourceFile> source;
  if (ErrorCode code = OpenSource(path, source)) return code;
  return Examine(*source, rewrite, verdict);
}

std::unique_ptr<FolderHold> FileSystem::HoldFolders() { return nullptr; }

ErrorCode FileSystem::LockHeld(const std::string& folder, bool& held) {
  std::unique_ptr<FolderLock> lock;
  const ErrorCode code = LockFolder(folder, lock);
  held = code == kLockHeld;
  return held ? kSuccess : code;
}

ErrorCode FileSystem::FlushCopies(const std::vector<NewCopy*>& copies) {
  // Each copy is still flushed whole before this returns.
  std::atomic<std::size_t> next{0};
  std::mutex failure;
  ErrorCode failed = kSuccess;
  const auto flushSome = [&] {
    for (std::size_t at = next++; at < copies.size(); at = next++) {
      const ErrorCode code = GuardedCall([&] { return copies[at]->Flush(); });
      if (code == kSuccess) continue;
      const std::lock_guard<std::mutex> lock(failure);
      if (failed == kSuccess) failed = code;
    }
  };
  // Only helpers flush while there are any, so that this thread's own calls are the same in every
  // run, whichever helper is quicker.
  std::vector<std::thread> helpers;
  try {
    while (helpers.size() < std::min(copies.size(), kFlushesAtOnce))
      helpers.emplace_back(flushSome);
  } catch (const std::system_error&) {
    // No more threads: the ones there flush the rest, or this one when there are none.
  }
  if (helpers.empty()) flushSome();
  for (std::thread& helper : helpers) helper.join();
  return failed;
}

}  // namespace korvane
