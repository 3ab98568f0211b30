/*
 * Turns a preview into text, for the console while the plan grows and for the box that ends it.
 * ProblemOf words the trouble of one ghost and RunProblems that of the whole run; the console
 * lines and the box both draw on these two and on PlannedTotals, so they report the same thing in
 * the same words. A problem text carries no line end of its own: whoever places it adds the CR LF.
 */
#include "ui/PlanText.h"

#include "engine/GhostSets.h"
#include "platform/Concat.h"
#include "ui/RunTexts.h"
#include "ui/ShownName.h"

namespace korvane {

// The order of the tests is a priority, as one reason at most is given. A ghost that is both
// unmovable and refused shows why it is unmovable, and a missing first word shows only when
// nothing keeps the ghost from moving.
std::string ProblemOf(const PlannedGhost& ghost) {
  if (ghost.unmovable != Unmovable::kNo) return UnmovableText(ghost.unmovable);
  if (ghost.refused == kFileExists) return "destination taken";
  if (ghost.refused == kNameTooLong) return "name too long";
  if (ghost.refused != kSuccess) return ghost.refused.Text();
  if (ghost.noFirstWord) return "no first word to tag";
  return {};
}

namespace {
// A folder the run could not work in; an obstacle in the folder above one still to be made says
// that folder.
std::string FolderProblemText(const FolderProblem& problem) {
  const std::string where =
      problem.other.empty() ? std::string() : " in " + ShownName(problem.other);
  // With an empty other, a folder F that is immutable gives "can't write the ghosts into F: it is
  // immutable"; with P as other it gives "can't make the ghost folder F in P: it is immutable".
  const std::string why = where + ": " + ObstacleText(problem.obstacle, problem.code);
  switch (problem.kind) {
    // Here other is the ghost folder itself, not a folder above, so the text in why goes unused.
    case FolderProblem::Kind::kSameFolder:
      return SameFolderText(problem.folder, problem.other);
    case FolderProblem::Kind::kNoGhostFolder:
      return std::string(problem.other.empty() ? "can't write the ghosts into "
                                               : "can't make the ghost folder ") +
             ShownName(problem.folder) + why;
    case FolderProblem::Kind::kNoJournal:
      return std::string(problem.other.empty() ? "can't write the journal into "
                                               : "can't make the journal's folder ") +
             ShownName(problem.folder) + why;
    case FolderProblem::Kind::kNoStateFolder:
      return "can't write the journal: " + NoStateFolderText(problem.folder);
  }
  return {};
}
}  // namespace

std::vector<std::string> RunProblems(const Preview& preview) {
  std::vector<std::string> problems;
  if (preview.lockError == kLockHeld)
    problems.push_back("another run holds the lock of " + ShownName(preview.busy));
  else if (preview.lockError)
    problems.push_back("can't lock " + ShownName(preview.busy) + ": " + preview.lockError.Text());
  for (const FolderProblem& problem : preview.folderProblems)
    problems.push_back(FolderProblemText(problem));
  for (const PassPlan& pass : preview.plan.passes)
    if (pass.searchError != kSuccess)
      problems.push_back(ShownName(pass.pattern) + ": " + pass.searchError.Text());
  return problems;
}

namespace {

// What the run would move, in the order of its passes, each line ending in CR LF.
std::string PlannedTotals(const Preview& preview) {
  // The totals are read by the index of the pass, so the outline must hold one for each pass, in
  // the plan's order.
  const PlanOutline outline = OutlineOf(preview);
  std::string totals;
  for (std::size_t pass = 0; pass < preview.plan.passes.size(); ++pass) {
    const PassPlan& planned = preview.plan.passes[pass];
    totals +=
        std::string("Number of ") + planned.set->runName + " " +
        (planned.grec ? ".Grec to rename, edit and move : " : ".boo_01 to rename and move : ") +
        std::to_string(outline.totals[pass]) + "\r\n";
  }
  return totals;
}

}  // namespace

std::string PreviewSummary(const Preview& preview) {
  std::string summary = "Preview only: no file was changed.\r\n\r\nThe conversion would:\r\n" +
                        PlannedTotals(preview) + "\r\n";
  // The ghosts' problems come first, then the run's own.
  const std::vector<std::string> runProblems = RunProblems(preview);
  // This counts every problem, while firstProblems holds only the ghosts' problems that were kept
  // for showing; the difference feeds the last line.
  const std::size_t problems = preview.ghostProblems + runProblems.size();
  if (problems == 0) return summary + "No problem found.";
  summary += "Problems found : " + std::to_string(problems);
  std::vector<std::string> shown;
  for (const PlannedGhost& ghost : preview.firstProblems)
    shown.push_back(Concat({"\"", ShownName(ghost.from), "\": ", ProblemOf(ghost)}));
  // The run's problems take only the room the ghosts' left. No limit is applied to the ghosts
  // above, so firstProblems must come with kProblemsKept entries at most, or the count of those
  // left out would be wrong.
  for (const std::string& problem : runProblems)
    if (shown.size() < kProblemsKept) shown.push_back(problem);
  for (const std::string& problem : shown) summary += "\r\n" + problem;
  if (problems > kProblemsKept)
    summary +=
        "\r\n... and " + std::to_string(problems - kProblemsKept) + " more: see the console.";
  return summary;
}

std::string GhostLines(const Preview& preview, const PlannedGhost& ghost) {
  // A ghost fit to move still reads "keep" when a problem stops the run as a whole, since nothing
  // would move then.
  const bool moves = ghost.Moves() && !preview.Stops();
  std::string lines = std::string(moves ? "move" : "keep") + " \"" + ShownName(ghost.from) +
                      "\" -> \"" + ShownName(ghost.to) + "\"\r\n";
  if (ghost.rewritten)
    lines += "  first word \"" + ShownName(ghost.wordBefore) + "\" -> \"" +
             ShownName(ghost.wordAfter) + "\"\r\n";
  if (ghost.completes) lines += "  finishes an interrupted move: the new name holds it already\r\n";
  if (ghost.otherNames)
    lines += "  note: the file's other names (hard links) stay, with the bytes it holds now\r\n";
  if (const std::string problem = ProblemOf(ghost); !problem.empty())
    lines += "  problem: " + problem + "\r\n";
  return lines;
}

// No limit applies to these problems, unlike in the box, which is why the box can send the user to
// the console for the rest.
std::string PlanEndLines(const Preview& preview) {
  std::string lines;
  for (const std::string& problem : RunProblems(preview)) lines += "problem: " + problem + "\r\n";
  return lines + PlannedTotals(preview);
}

}  // namespace korvane
