#include "ui/PreviewUndo.h"

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/RunHistory.h"
#include "ui/PlanText.h"
#include "ui/ShownName.h"
#include "ui/UndoText.h"

namespace korvane {

namespace {
// The last run of the window's pair not yet undone, or nothing; runs holds the journals read.
const Journal* LastRun(const Converter& converter, FileSystem& fs, std::vector<Journal>& runs) {
  if (ReadHistory(fs, runs) != kSuccess) return nullptr;
  return LastRunOf(runs, converter.state.oldRoot, converter.state.newRoot);
}

// The undo's box: the ghosts back, then those left alone with how many for each reason.
std::string UndoSummary(const UndoResult& result) {
  const std::size_t back = result.Back();
  const std::size_t alone = result.Looked() - back;
  std::string text = "Number of ghosts back : " + std::to_string(back) +
                     "\t\r\nNumber of ghosts left alone : " + std::to_string(alone) + "\t";
  if (alone == 0) return text;
  std::string why;
  for (std::size_t at = 0; at < result.found.size(); ++at) {
    const auto outcome = static_cast<UndoneGhost::Outcome>(at);
    if (result.found[at] == 0 || outcome == UndoneGhost::Outcome::kRestored ||
        outcome == UndoneGhost::Outcome::kAlreadyBack)
      continue;
    why +=
        (why.empty() ? "" : ", ") + std::to_string(result.found[at]) + " " + OutcomeName(outcome);
  }
  return text + "\r\n(" + why + ")\r\n\r\nCheck console for informations.";
}
}  // namespace

void OnPreview(Converter& converter, FileSystem& fs) {
  ConverterState& state = converter.state;
  // A conversion in progress shows as the problem that stops the run; the folders keep even their
  // times.
  state.Append("Preview of the conversion (no file is changed) ...\r\n");
  const Preview preview = PreviewConversion(fs, state.oldRoot, state.newRoot, PreviewLocks::kLook,
                                            [&](const Preview& planned, const PlannedGhost& ghost) {
                                              state.Append(GhostLines(planned, ghost));
                                            });
  state.Append(PlanEndLines(preview));
  state.Append("\r\n\r\nOK ... Waiting for user ...\r\n\r\n");
  state.Publish();
  state.ScrollToEnd();
  state.Inform(PreviewSummary(preview));
}

bool CanUndo(const Converter& converter, FileSystem& fs) {
  std::vector<Journal> runs;
  return LastRun(converter, fs, runs) != nullptr;
}

void OnUndo(Converter& converter, FileSystem& fs, UndoProgress& progress) {
  ConverterState& state = converter.state;
  std::vector<Journal> runs;
  const Journal* last = LastRun(converter, fs, runs);
  // As the history read it, from its summary: the undo reads its ghosts from the journal as it
  // goes.
  if (last == nullptr || !last->headerRead) {
    state.Inform("There is no conversion of these folders to undo.");
    return;
  }
  const Journal* run = last;
  const std::string time = RunTime(run->header.time);
  if (!state.Ask("Are you sure you want to undo the conversion of " + time + " ?\r\n\r\nIts " +
                 std::to_string(run->ghosts) + " ghosts go back into " +
                 ShownName(run->header.oldRoot) + "."))
    return;

  // The console shows the undo's first line before its ghosts, and only once every check passed.
  bool begun = false;
  const auto begin = [&] {
    if (!begun) state.Append("Undo of the conversion of " + time + " ...\r\n");
    begun = true;
  };
  const std::size_t total = run->ghosts;
  const UndoResult result = UndoRun(
      fs, *run, false,
      [&](const UndoneGhost& ghost) {
        begin();
        state.Append(UndoLine(ghost, false) + "\r\n");
      },
      [&](std::size_t done) { return progress.UndoBatchDone(done, total); });
  progress.UndoMoved();
  if (result.locked) {
    state.Warn(
        "Another conversion holds the folders of this run.\r\nNo ghost was put back. Try again "
        "when it is over.");
    return;
  }
  if (std::string refusal = UndoRefusal(result, *run); !refusal.empty()) {
    refusal[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(refusal[0])));
    state.Warn(refusal);
    return;
  }
  begin();
  state.Append("\r\n");
  converter.ReportOldGhosts();
  state.ScrollToEnd();
  state.Inform(UndoSummary(result));
  if (result.damaged) {
    std::string damage = UndoDamage(*run);
    damage[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(damage[0])));
    state.Warn(damage + ".");
  }
}

}  // namespace korvane
