#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/Journal.h"
#include "platform/SafeMove.h"

namespace korvane {

// What names a move in records of moves: the hash of its two paths.
std::uint64_t MoveKey(const std::string& from, const std::string& to);

// The moves that the journals of the user's state folder record and that no undo took back
// (MoveRecords): a run completes a move cut short only where one of them landed the very file now
// under its new name. They are read the first time a taken new name asks, so that a run whose new
// names are free reads no journal.
class JournalRecords : public MoveRecords {
 public:
  // own: the journal of the run that asks, whose moves were never cut short by another run.
  explicit JournalRecords(std::string own = {}) : own_(std::move(own)) {}

  ErrorCode Landed(FileSystem& fs, const std::string& from, const std::string& to,
                   const EntryStatus& now, bool& landed) override;

 private:
  // What a journal line says landed under its new name.
  struct Record {
    JournalEntry::Kind kind = JournalEntry::Kind::kMoved;
    std::optional<EntryStatus> moved;  // a move as it was: the entry as it landed
    std::uint64_t size = 0;            // a rewritten one: the bytes written, and their hash
    std::uint64_t hash = 0;
  };

  void Read(FileSystem& fs);

  std::string own_;
  bool read_ = false;
  // By the hash of the move's two paths; a hash shared by chance costs a look at the file.
  std::multimap<std::uint64_t, Record> records_;
};

}  // namespace korvane
