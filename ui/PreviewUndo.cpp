#include "ui/PreviewUndo.h"

#include <cctype>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/PlanText.h"
#include "engine/RunHistory.h"
#include "engine/UndoText.h"

namespace korvane {

namespace {
// The last run of the window's pair not yet undone, or nothing; runs holds the journals read.
const Journal* LastRun(const Converter& converter, FileSystem& fs, std::vector<Journal>& runs) {
  if (ReadHistory(fs, runs) != kSuccess) return nullptr;
  return LastRunOf(runs, converter.state.oldRoot, converter.state.newRoot);
}

// The undo's box: the ghosts back, then those left alone with how many for each reason.
std::string UndoSummary(const UndoResult& result) {
  const std::size_t back = GhostsBack(result);
  const std::size_t alone = result.ghosts.size() - back;
  std::string text = "Number of ghosts back : " + std::to_string(back) +
                     "\t\r\nNumber of ghosts left alone : " + std::to_string(alone) + "\t";
  if (alone == 0) return text;
  std::map<UndoneGhost::Outcome, std::size_t> reasons;
  for (const UndoneGhost& ghost : result.ghosts)
    if (ghost.outcome != UndoneGhost::Outcome::kRestored &&
        ghost.outcome != UndoneGhost::Outcome::kAlreadyBack)
      ++reasons[ghost.outcome];
  std::string why;
  for (const auto& [outcome, count] : reasons)
    why += (why.empty() ? "" : ", ") + std::to_string(count) + " " + OutcomeName(outcome);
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

void OnUndo(Converter& converter, FileSystem& fs) {
  ConverterState& state = converter.state;
  std::vector<Journal> runs;
  const Journal* last = LastRun(converter, fs, runs);
  // The history read the runs' summaries; the undo needs every ghost of this one.
  Journal journal;
  if (last == nullptr || ReadJournal(fs, last->path, journal) != kSuccess) {
    state.Inform("There is no conversion of these folders to undo.");
    return;
  }
  const Journal* run = &journal;
  const std::string time = RunTime(run->header.time);
  if (!state.Ask("Are you sure you want to undo the conversion of " + time + " ?\r\n\r\nIts " +
                 std::to_string(run->entries.size()) + " ghosts go back into " +
                 run->header.oldRoot + "."))
    return;

  const UndoResult result = UndoRun(fs, *run, false);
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
  state.Append("Undo of the conversion of " + time + " ...\r\n");
  for (const UndoneGhost& ghost : result.ghosts) state.Append(UndoLine(ghost, false) + "\r\n");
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
