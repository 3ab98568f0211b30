/*
 * Records a batch of moves in the journal and flushes it before their new names appear, then tells
 * the journal which of them failed, so both calls need the same pairs of paths.
 */
#include "engine/JournalHook.h"

#include <utility>

#include "engine/FirstWord.h"

namespace korvane {

ErrorCode JournalHook::BeforeNewNames(const std::vector<MoveJob*>& moves) {
  if (!journal_.IsOpen()) return kSuccess;
  std::vector<JournalEntry> entries;
  entries.reserve(moves.size());
  for (const MoveJob* move : moves) {
    JournalEntry& entry = entries.emplace_back();
    entry.oldPath = move->from;
    entry.newPath = move->to;
    const auto* rewrite = dynamic_cast<const FirstWordRewrite*>(move->rewrite);
    // Counts as rewritten only if the move reports it and its rewrite is a FirstWordRewrite;
    // otherwise the entry keeps its default kind, kMoved.
    if (!move->facts.rewritten || rewrite == nullptr) {
      entry.moved = move->facts.landed;
      entry.permissions = move->facts.source.permissions;
      continue;
    }
    entry.kind = JournalEntry::Kind::kRewritten;
    entry.rewrite = {rewrite->Insertion(),        rewrite->InsertAt(),
                     rewrite->OriginalLineEnds(), move->facts.readOnly,
                     rewrite->RewrittenSize(),    rewrite->RewrittenHash(),
                     move->facts.source.modified, move->facts.source.id};
  }
  // An error from Add returns before the flush, and either error goes to the caller.
  if (ErrorCode code = journal_.Add(std::move(entries))) return code;
  return journal_.Flush();
}

void JournalHook::AfterMoves(const std::vector<MoveJob*>& moves) {
  if (!journal_.IsOpen()) return;
  for (const MoveJob* move : moves)
    if (move->result.move != kSuccess) journal_.Stayed(move->from, move->to);
}

}  // namespace korvane
