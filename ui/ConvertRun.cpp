/*
 * Runs the Convert command from the user's confirmation to the closing message box. The engine's
 * Convert does the work while the console log and the registered listeners follow its events. Its
 * outcome then selects either a warning that nothing was converted or the summary, and is recorded
 * in lastRun_ for the caller.
 */
#include <string>
#include <vector>

#include "engine/Conversion.h"
#include "platform/Path.h"
#include "ui/ConsoleLog.h"
#include "ui/Converter.h"
#include "ui/RunTexts.h"
#include "ui/ShownName.h"

namespace korvane {

void Converter::OnConvert() {
  state.errorFlag = false;
  // Cleared before the question, so that after a refusal LastReport and LastJournal do not still
  // describe an earlier run.
  report_ = {};
  if (!state.Confirm(
          "Are you sure you want to convert ghosts ?\r\n\r\nYou should back up your old ghosts "
          "before.")) {
    lastRun_ = RunOutcome::kCancelled;
    return;
  }

  ConsoleLog log(state);
  // The console log comes first in the list, ahead of the listeners added through Listen.
  std::vector<RunEvents*> listeners = {&log};
  listeners.insert(listeners.end(), listeners_.begin(), listeners_.end());
  report_ = Convert(fs_, {state.oldRoot, state.newRoot, writeJournals_, {}}, listeners);
  switch (report_.outcome) {
    case ConversionReport::Outcome::kLocked:
      state.Warn("Another conversion " + std::string(report_.into ? "into " : "from ") +
                 ShownName(report_.busy) +
                 " is running.\r\nNo ghost was converted. Try again when it is over.");
      lastRun_ = RunOutcome::kLocked;
      return;
    case ConversionReport::Outcome::kNotLocked:
    case ConversionReport::Outcome::kNoGhostFolder:
      state.Warn(std::string(report_.outcome == ConversionReport::Outcome::kNotLocked
                                 ? "Can't lock "
                                 : "Can't create ") +
                 ShownName(report_.busy) + " -> " + report_.folderError.Text() +
                 "\r\nNo ghost was converted.");
      lastRun_ = RunOutcome::kNotReady;
      return;
    case ConversionReport::Outcome::kSameFolder:
      state.Warn(SameFolderText(report_.busy, report_.ghostFolder) + "\r\nNo ghost was converted.");
      lastRun_ = RunOutcome::kNotReady;
      return;
    case ConversionReport::Outcome::kNoJournal: {
      // Without an absolute path there is no folder to name, so the advice about disk space and
      // write access is replaced by the text of NoStateFolderText.
      if (!IsAbsolute(report_.journalFolder)) {
        state.Warn("Can't write the journal of this run: " +
                   NoStateFolderText(report_.journalFolder) + "\r\nNo ghost was converted.");
        lastRun_ = RunOutcome::kNoJournal;
        return;
      }
      const std::string folder = ShownName(report_.journalFolder);
      state.Warn("Can't write the journal of this run in " + folder + " -> " +
                 report_.journalError.Text() +
                 "\r\nNo ghost was converted. Free some space on its disk, or make " + folder +
                 " a folder you can write to, then convert again.");
      lastRun_ = RunOutcome::kNoJournal;
      return;
    }
    case ConversionReport::Outcome::kDone:
      break;
  }
  lastRun_ = RunOutcome::kDone;
  // Replaces whatever the console lines left in the flag during the run: the report alone decides.
  state.errorFlag = !report_.SafeToDelete();
  // The log has gathered the total of each .grec pass during the run, so the summary must come
  // from this same object.
  state.Inform(log.Summary(report_));
}

}  // namespace korvane
