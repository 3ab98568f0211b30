#include "engine/JournalHook.h"

namespace korvane {

ErrorCode JournalHook::BeforeOldNameGoes(const MoveFacts& facts) {
  if (!journal_.IsOpen()) return kSuccess;
  JournalEntry entry{JournalEntry::Kind::kMoved, from_, to_, {}};
  if (facts.rewritten && rewrite_ != nullptr) {
    entry.kind = JournalEntry::Kind::kRewritten;
    entry.rewrite = {rewrite_->Insertion(), rewrite_->InsertAt(),      rewrite_->OriginalLineEnds(),
                     facts.readOnly,        rewrite_->RewrittenSize(), rewrite_->RewrittenHash()};
  }
  return journal_.Add(entry);
}

}  // namespace korvane
