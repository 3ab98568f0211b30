#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/Journal.h"
#include "platform/FileSystem.h"

namespace korvane {

// One ghost of a run as an undo finds it.
struct UndoneGhost {
  enum class Outcome {
    kRestored,       // back under its old name with its old bytes (or, in a dry run, would be)
    kAlreadyBack,    // an earlier undo put it back
    kOldNameTaken,   // another file has its old name now: left alone
    kChanged,        // its converted copy was changed since the run: left alone
    kRemoved,        // its converted copy is gone
    kKeptBoth,       // its converted copy changed while it was copied back: both are kept
    kFolderChanged,  // a ghost folder of the undo is no longer the one it started with: left alone
    kNotReached,     // the undo was asked to stop before its batch: left where the run put it
    kFailed          // the system refused: error says why
  };
  std::string from;  // where the run put it
  std::string to;    // where it came from
  Outcome outcome = Outcome::kRestored;
  ErrorCode error = kSuccess;
};

struct UndoResult {
  bool locked = false;  // another run holds the folder: nothing was done
  // A folder of the run that could not be locked, and why: nothing was done.
  std::string unlockedFolder;
  ErrorCode lockError = kSuccess;
  // The run's journal could not be read, and why: nothing was done.
  ErrorCode readError = kSuccess;
  // The undo's own journal (UndoJournal), which could not be opened, and why: nothing was done.
  std::string undoJournal;
  ErrorCode undoJournalError = kSuccess;
  // The root of an installation of the run that is gone (the old one first): nothing was done.
  std::string missingRoot;
  bool oldRootMissing = false;  // it is the old installation's
  // A path the journal names that is not a plain ghost name in a ghost folder of the run's
  // installations: the journal is invalid, and nothing was done.
  std::string invalidPath;
  // A ghost folder that is now a link, or no folder: nothing was done.
  std::string linkedFolder;
  // The journal was not read whole, or changed while the undo read it: ghosts the run moved after
  // the last whole batch read, if any, are not known, so the undo is never complete.
  bool damaged = false;
  // How many ghosts the undo found of each outcome, in the order of Outcome.
  std::array<std::size_t, static_cast<std::size_t>(UndoneGhost::Outcome::kFailed) + 1> found{};
  // Every ghost as the undo found it, when no listener took them.
  std::vector<UndoneGhost> ghosts;
  ErrorCode markError = kSuccess;  // every ghost is back, but the journal could not record it
  std::size_t Looked() const;      // how many ghosts the undo found
  std::size_t Back() const;        // of them, those back under their old names, now or before
  bool Complete() const;           // every ghost of the run is known to be back
};

// Given each ghost as the undo finds it, in the order it goes.
using UndoListener = std::function<void(const UndoneGhost& ghost)>;
// Asked between two batches of an undo, with how many of its ghosts are behind it: true stops it
// there, every ghost whole.
using UndoBatchDone = std::function<bool(std::size_t ghostsDone)>;

// Puts every ghost of a run back under its old name in its old folder, with its old bytes and
// read-only state, each in one all-or-nothing step that never replaces a file, last converted
// first, each recorded in the undo's own journal before its old name reappears. A dry run changes
// nothing. Run again after an interruption, it finishes the work it recorded; once
// every ghost of a journal read whole is back, the journal says the run is undone. A run as a
// listing gives it (ReadRuns) is read from its file as the undo goes, never held whole, so that
// the undo holds no more for a million ghosts than for a thousand. Each ghost goes to each as it
// is found, none before every check of the whole journal passed.
UndoResult UndoRun(FileSystem& fs, const Journal& journal, bool dryRun, const UndoListener& each,
                   const UndoBatchDone& batchDone = {});
// An undo puts ghosts back only where the run was: a journal is taken to installations found
// elsewhere (RelocateJournal) only for an installation whose recorded folder is gone. Of the
// recorded roots that the given ones would replace, the first still there; empty when none.
std::string RootStillThere(FileSystem& fs, const Journal& journal, const std::string& oldRoot,
                           const std::string& newRoot);

// The same, every ghost kept in the result.
UndoResult UndoRun(FileSystem& fs, const Journal& journal, bool dryRun);

}  // namespace korvane
