#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace korvane {

// One file's move in a batch of moves.
struct MoveJob {
  std::string from;
  std::string to;
  ContentRewrite* rewrite = nullptr;  // the content's rewrite; none: moved as it is
  // A regular file whose content cannot be read, or whose rewritten copy cannot be written, stays
  // where it is, the move failing with the reason; one whose content the rewrite keeps (or a link,
  // which has none to read) is moved as it is, unless onlyRewritten: then it stays too.
  bool onlyRewritten = false;
  // Moved only when it is a regular file; anything else stays where it is (kNotRegular), and
  // notAFile says so.
  bool onlyFiles = false;
  bool notAFile = false;
  // Left for a later batch: the copies before it hold as many bytes as one batch may.
  bool deferred = false;
  // What the file is, and that its new name is free, when the caller just looked; the move looks
  // otherwise. A name taken since is still never replaced.
  std::optional<EntryStatus> source;
  bool nameFree = false;

  // How it ended, once the batch is carried out, and what the hook was told of it.
  RewrittenMove result;
  MoveFacts facts;

  // The step it takes, chosen before anything changes.
  enum class Step {
    kNone,      // refused or failed: nothing changes
    kRename,    // renamed on its volume
    kCopy,      // written to a new copy (rewritten, or as it is to another volume)
    kCopyLink,  // a link made again on another volume
    kComplete   // the new name already holds exactly what the move gives: the old name goes
  };
  Step step = Step::kNone;
  std::unique_ptr<NewCopy> copy;
};

// What the program itself recorded moving: bytes and names prove nothing about who wrote a file,
// so a move whose new name is taken is completed (its old name removed) only when these records
// say that the entry under the new name is what that very move landed there.
class MoveRecords {
 public:
  virtual ~MoveRecords() = default;
  // Whether a move from `from` to `to` is recorded, and the entry now under `to` (of status now)
  // is what it landed.
  virtual ErrorCode Landed(FileSystem& fs, const std::string& from, const std::string& to,
                           const EntryStatus& now, bool& landed) = 0;
};

// Told once per batch, before any new name of the batch appears, of every move about to go ahead,
// in batch order. A failure it returns cancels them all.
class BatchHook {
 public:
  virtual ~BatchHook() = default;
  virtual ErrorCode BeforeNewNames(const std::vector<MoveJob*>& moves) = 0;
  // Told once the batch is over of the same moves, each with how it ended: one that failed after
  // all left its file where it was.
  virtual void AfterMoves(const std::vector<MoveJob*>&) {}
  // Where it keeps what it is told: named when it fails.
  virtual std::string Where() const { return {}; }
};

// Whether `to` already holds exactly what moving `from` gives, landed there by a move cut short
// that the records know: its content through the rewrite, already examined, or as it is when there
// is none; a link with the same target; one file under both names. Without records, never.
ErrorCode HoldsTheMove(FileSystem& fs, const std::string& from, const EntryStatus& fromStatus,
                       const std::string& to, const EntryStatus& toStatus, ContentRewrite* rewrite,
                       MoveRecords* records, bool& same);

// Carries out a batch of moves, each one all-or-nothing, with the flushes of the whole batch
// grouped: every new copy is written with no name, the copies are flushed together, the hook is
// told, the copies get their names and the renames are made, each destination folder is flushed
// once, and only then do the old names of the copies go. So, for every file: its new copy is on
// the disk before its old name goes; the hook is told before its new name appears; nothing is
// ever replaced. A new name already taken is completed only where the records say it is the move's
// own (HoldsTheMove). File handles, not contents, are held for the batch. Once the new copies hold
// copyBytes (a disk must have room for them all at once), the moves after are left untouched and
// deferred. Returns the hook's failure, which cancelled every move of the batch; kSuccess
// otherwise.
ErrorCode MoveBatch(FileSystem& fs, std::span<MoveJob> jobs, BatchHook* hook, MoveRecords* records,
                    std::uint64_t copyBytes = UINT64_MAX);

}  // namespace korvane
