/*
 * Builds the sentences that report an undo: a line for a single ghost, and the refusal or damage
 * notices about a run as a whole. Names and paths pass through ShownName before they enter a text,
 * while error texts are added as they come. The functions only return strings; showing them and
 * ending the line is left to the caller.
 */
#include "ui/UndoText.h"

#include "ui/ShownName.h"

namespace korvane {

using Outcome = UndoneGhost::Outcome;

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kRestored:
      return "restored";
    case Outcome::kAlreadyBack:
      return "already back";
    case Outcome::kOldNameTaken:
      return "old name taken";
    case Outcome::kChanged:
      return "changed since the run";
    case Outcome::kRemoved:
      return "removed since the run";
    case Outcome::kKeptBoth:
      return "changed during the undo; both kept";
    case Outcome::kFolderChanged:
      return "its folder changed during the undo (renamed, replaced or a link)";
    case Outcome::kNotReached:
      return "not reached: the undo was stopped";
    case Outcome::kFailed:
      return "failed";
  }
  // Reached only by a value that no case lists. With no default label, a compiler can warn when a
  // new outcome is added without its words.
  return "";
}

std::string UndoReason(const UndoneGhost& ghost) {
  // An error equal to kSuccess gives an empty text, which UndoLine takes as the sign to leave out
  // the last colon.
  return ghost.error == kSuccess ? std::string() : ghost.error.Text();
}

std::string UndoLine(const UndoneGhost& ghost, bool dryRun) {
  // A dry run changes only the verb: would restore "a" -> "b" instead of restored "a" -> "b".
  if (ghost.outcome == Outcome::kRestored)
    return std::string(dryRun ? "would restore" : "restored") + " \"" + ShownName(ghost.from) +
           "\" -> \"" + ShownName(ghost.to) + "\"";
  if (ghost.outcome == Outcome::kAlreadyBack) return "already back \"" + ShownName(ghost.to) + "\"";
  // The remaining outcomes share one form, such as: left alone "a": old name taken ("b"): reason.
  // The name in parentheses appears only for kOldNameTaken, and the reason only when the ghost
  // carries an error.
  const std::string reason = UndoReason(ghost);
  return "left alone \"" + ShownName(ghost.from) + "\": " + OutcomeName(ghost.outcome) +
         (ghost.outcome == Outcome::kOldNameTaken ? " (\"" + ShownName(ghost.to) + "\")" : "") +
         (reason.empty() ? "" : ": " + reason);
}

std::string UnreadableJournal(const Journal& journal, ErrorCode error) {
  return "the journal " + ShownName(journal.path) + " could not be read: " + error.Text() +
         "; nothing was changed";
}

std::string UndoRefusal(const UndoResult& result, const Journal& journal) {
  // The checks run from here down and the first that applies gives the whole text, so a result
  // with several problems set names just one of them.
  if (result.readError) return UnreadableJournal(journal, result.readError);
  if (!result.missingRoot.empty())
    return "the " + std::string(result.oldRootMissing ? "old" : "new") + " installation " +
           ShownName(result.missingRoot) +
           " is missing; nothing was changed. Put it back where it was to undo this run, or, if "
           "the "
           "installations were moved, give where they are now: korvane-cli undo " +
           ShownName(journal.id) + " --from OLD --to NEW";
  if (!result.invalidPath.empty())
    return "the journal " + ShownName(journal.path) + " is invalid: it names " +
           ShownName(result.invalidPath) +
           ", which is no ghost of the run's installations; nothing was changed";
  if (result.lockError)
    return "can't lock " + ShownName(result.unlockedFolder) + ": " + result.lockError.Text() +
           "; nothing was changed";
  if (result.undoJournalError)
    return "can't write the undo's journal " + ShownName(result.undoJournal) + ": " +
           result.undoJournalError.Text() + "; nothing was changed";
  if (!result.linkedFolder.empty())
    return ShownName(result.linkedFolder) +
           " no longer leads to the folder the run worked in (a symbolic link?); nothing was "
           "changed";
  return {};
}

std::string RelocationRefusal(const std::string& there, const Journal& journal) {
  return "the installation " + ShownName(there) + " of the run " + ShownName(journal.id) +
         " is still where the run found it, and its ghosts go back only there; nothing was "
         "changed. Undo without --from and --to, or, if that installation was moved and another "
         "put in its place, move that one away first";
}

std::string UndoDamage(const Journal& journal) {
  return "the journal " + ShownName(journal.path) + " is damaged after its " +
         std::to_string(journal.ghosts) +
         " ghosts: any ghost the run moved after them is not known, and stays where it is";
}

}  // namespace korvane
