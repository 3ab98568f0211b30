#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Journal.h"
#include "platform/SafeMove.h"

namespace korvane {

// The undo's own journal, beside its run's: before any old name of a batch reappears, a line for
// each ghost the undo is about to put back and for the file that lands there is on the disk. A move
// back that failed after all is said with the next batch's lines, or at the end. Only what this
// journal records is the undo's own: a file under an old name that no undo landed there is someone
// else's, whatever its bytes (UndoRecords).
class UndoJournal : public BatchHook {
 public:
  // Opens the undo journal of the run whose journal is at runJournal, made when missing.
  ErrorCode Open(FileSystem& fs, const std::string& runJournal);
  ErrorCode BeforeNewNames(const std::vector<MoveJob*>& moves) override;
  void AfterMoves(const std::vector<MoveJob*>& moves) override;
  std::string Where() const override { return path_; }
  // Says what is left to say, and closes.
  void Finish();

 private:
  // Appends lines and flushes them, or takes the file back to its bytes before them.
  ErrorCode Append(std::string& lines);

  std::unique_ptr<AppendFile> file_;
  std::string path_;
  std::uint64_t written_ = 0;  // the file's bytes before the next append
  // What is not yet appended: the end of a line that a crash cut short, the lines of the moves
  // back that failed.
  std::string pending_;
  ErrorCode failed_ = kSuccess;
};

// What makes a file under an old name the program's own, so that an undo completes a move back
// cut short (its converted copy still there, its old name taken): a move back that an undo of the
// run recorded landing that very file there and that did not fail after all, or the ghost itself,
// as the run found it, where a run cut short never removed it. The undo journal is read the first
// time a taken old name asks.
class UndoRecords : public MoveRecords {
 public:
  explicit UndoRecords(std::string runJournal) : runJournal_(std::move(runJournal)) {}

  // The run's entries of the moves back about to be asked about.
  void Expect(std::span<const JournalEntry> entries);
  ErrorCode Landed(FileSystem& fs, const std::string& from, const std::string& to,
                   const EntryStatus& now, bool& landed) override;

 private:
  void Read(FileSystem& fs);

  std::string runJournal_;
  std::unordered_map<std::uint64_t, const JournalEntry*> expected_;
  bool read_ = false;
  // By the hash of the move's two paths: what landed.
  std::unordered_map<std::uint64_t, EntryStatus> landed_;
};

}  // namespace korvane
