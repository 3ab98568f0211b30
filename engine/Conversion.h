#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/BatchLimits.h"
#include "engine/RunEvents.h"
#include "platform/FileSystem.h"

namespace korvane {

// A conversion to carry out: the old installation's ghosts into the new one's ghost folder.
struct ConversionRequest {
  std::string oldRoot;  // holds ghosts and ghosts_sib; never normalised
  std::string newRoot;  // holds system; never normalised
  // The run writes its journal in the user's state folder, so that it can be undone.
  bool writeJournal = false;
  // The batches' limits; by default those the process's open files allow.
  std::optional<BatchLimits> limits;
};

// What a conversion did, and what the user may do next.
struct ConversionReport {
  enum class Outcome {
    kDone,           // the plan was carried out
    kLocked,         // another run holds busy: no ghost moved
    kNotLocked,      // busy could not be locked, for folderError: no ghost moved
    kNoGhostFolder,  // the new ghost folder (busy) could not be made, for folderError: no ghost
                     // moved
    kNoJournal,      // the journal could not be made in journalFolder: no ghost moved
    kSameFolder,     // the old ghost folder busy is the new one (ghostFolder) itself: no ghost
                     // moved
  };
  Outcome outcome = Outcome::kDone;
  std::string busy;                  // kLocked, kNotLocked, kNoGhostFolder, kSameFolder: the folder
  std::string ghostFolder;           // kSameFolder: the new ghost folder
  bool into = false;                 // kLocked: whether this run converts into it
  ErrorCode folderError = kSuccess;  // kNotLocked, kNoGhostFolder: why
  std::string journalFolder;         // kNoJournal: where the journal was to be
  ErrorCode journalError = kSuccess;  // kNoJournal: why it could not be
  std::string journal;                // the journal written; none when no ghost moved

  RunResult result;  // ghosts moved per pass, and whether any failure was told
  // How the ghosts of the plan ended.
  std::int32_t failed = 0;     // stayed where they were
  std::int32_t keptBoth = 0;   // copied, their old name kept too
  std::int32_t notEdited = 0;  // moved with their text as it was

  std::int32_t Moved() const;
  // The old ghost folders may be deleted: the run went through and every failure was reported
  // here, whether or not a listener showed it.
  bool SafeToDelete() const { return outcome == Outcome::kDone && !result.errors; }
};

// Converts: locks the run's folders, plans the passes, writes the journal when asked and some
// ghost is to move (and removes it when none did), and carries the plan out, telling the
// listeners every event. Asks, stores and shows nothing.
ConversionReport Convert(FileSystem& fs, const ConversionRequest& request,
                         const std::vector<RunEvents*>& listeners);

}  // namespace korvane
