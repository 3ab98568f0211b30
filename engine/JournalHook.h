#pragma once

#include <string>

#include "engine/FirstWord.h"
#include "engine/Journal.h"
#include "platform/FileSystem.h"

namespace korvane {

// Writes a ghost's journal entry, flushed, before its old copy goes, so that no ghost leaves its
// old place unrecorded; a run without a journal writes nothing.
class JournalHook : public MoveHook {
 public:
  // The rewrite, when the ghost's text is rewritten, tells what undoing it needs.
  JournalHook(JournalWriter& journal, const std::string& from, const std::string& to,
              const FirstWordRewrite* rewrite)
      : journal_(journal), from_(from), to_(to), rewrite_(rewrite) {}

  ErrorCode BeforeOldNameGoes(const MoveFacts& facts) override;

 private:
  JournalWriter& journal_;
  const std::string& from_;
  const std::string& to_;
  const FirstWordRewrite* rewrite_;
};

}  // namespace korvane
