#pragma once

#include <string>
#include <vector>

#include "engine/Journal.h"
#include "platform/SafeMove.h"

namespace korvane {

// Writes the journal lines of a batch of moves, flushed once, before any of their new names
// appears, so that no ghost leaves its old place unrecorded; a run without a journal writes
// nothing. Once the journal failed to take a batch whole, every later batch fails too: no ghost
// moves after a line that may be cut.
class JournalHook : public BatchHook {
 public:
  explicit JournalHook(JournalWriter& journal) : journal_(journal) {}

  ErrorCode BeforeNewNames(const std::vector<MoveJob*>& moves) override;
  // The journal learns which recorded moves did not take place after all.
  void AfterMoves(const std::vector<MoveJob*>& moves) override;
  std::string Where() const override { return journal_.Path(); }

 private:
  JournalWriter& journal_;
};

}  // namespace korvane
