/*
 * Makes a dry run of the conversion and turns its plan into text: a summary that shows the first
 * problems only, and a listing with a line for each ghost. Both texts take their totals from
 * OutlineOf and their problems from ProblemOf and RunProblems, so they agree with each other. A
 * lock held by another run does not stop the planning: it is carried along in the preview and
 * changes what the texts say would move.
 */
#include "engine/PlanText.h"

#include "engine/GhostSets.h"
#include "engine/RunLock.h"
#include "engine/RunTexts.h"
#include "folders/InstallationLayout.h"

namespace korvane {

Preview PreviewConversion(FileSystem& fs, const std::string& oldRoot, const std::string& newRoot,
                          bool lock) {
  const std::string destination = NewGhostFolder(fs, newRoot);
  const Passes passes = PlanPasses(fs, oldRoot);
  RunLocks locks;
  if (lock) LockRun(fs, destination, passes, locks);
  // Planning goes on even when a lock is busy, so the problems can still be shown. The true has
  // each .grec's text read, which gives the first words that PlanLines prints.
  return {PlanConversion(fs, passes, destination, true), locks.busy};
}

// The first reason that applies wins, the program's own before the system's; an empty text means
// no problem.
std::string ProblemOf(FileSystem& fs, const PlannedGhost& ghost) {
  if (ghost.unmovable != Unmovable::kNo) return UnmovableText(ghost.unmovable);
  // Also the answer for the second of two ghosts that would take one new name.
  if (ghost.refused == kFileExists) return "destination taken";
  if (ghost.refused == kNameTooLong) return "name too long";
  if (ghost.refused != kSuccess) return fs.ErrorText(ghost.refused);
  if (ghost.notEdited != kSuccess) return "not edited: " + fs.ErrorText(ghost.notEdited);
  // Such a ghost still moves: Moves() does not look at noFirstWord.
  if (ghost.noFirstWord) return "no first word to tag";
  return {};
}

std::vector<std::string> RunProblems(FileSystem& fs, const Preview& preview) {
  std::vector<std::string> problems;
  if (!preview.busy.empty()) problems.push_back("another run holds the lock of " + preview.busy);
  // A failed search drops its pass's names, so the pattern is all that can be shown for it.
  for (const PassPlan& pass : preview.plan.passes)
    if (pass.searchError != kSuccess)
      problems.push_back(pass.pattern + ": " + fs.ErrorText(pass.searchError));
  return problems;
}

PlanOutline OutlineOf(const Preview& preview) {
  PlanOutline outline;
  // With a busy lock the run would move nothing, so the plan's counts are not passed on.
  if (preview.busy.empty()) outline.totals = preview.plan.totals;
  outline.errors = preview.plan.errors || !preview.busy.empty();
  return outline;
}

namespace {

// What the run would move, in the order of its passes, each line ending in CR LF.
std::string PlannedTotals(const Preview& preview) {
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

// Every problem of the plan, a line each: the ghost's old path and why, then the run's own.
std::vector<std::string> PlanProblems(FileSystem& fs, const Preview& preview) {
  std::vector<std::string> problems;
  for (const PlannedGhost& ghost : preview.plan.ghosts)
    if (const std::string problem = ProblemOf(fs, ghost); !problem.empty())
      problems.push_back("\"" + ghost.from + "\": " + problem);
  // These come last, so ten ghost problems are enough to push a busy lock out of the summary's
  // list.
  for (const std::string& problem : RunProblems(fs, preview)) problems.push_back(problem);
  return problems;
}

// A box shows the first problems only; the console lists them all.
constexpr std::size_t kProblemsShown = 10;

}  // namespace

std::string PreviewSummary(FileSystem& fs, const Preview& preview) {
  std::string summary = "Preview only: no file was changed.\r\n\r\nThe conversion would:\r\n" +
                        PlannedTotals(preview) + "\r\n";
  const std::vector<std::string> problems = PlanProblems(fs, preview);
  if (problems.empty()) return summary + "No problem found.";
  summary += "Problems found : " + std::to_string(problems.size());
  for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i)
    summary += "\r\n" + problems[i];
  // With 12 problems, ten are shown and the line says "... and 2 more".
  if (problems.size() > kProblemsShown)
    summary += "\r\n... and " + std::to_string(problems.size() - kProblemsShown) +
               " more: see the console.";
  return summary;
}

std::string PlanLines(FileSystem& fs, const Preview& preview) {
  std::string lines;
  for (const PlannedGhost& ghost : preview.plan.ghosts) {
    // A busy lock turns every line to "keep", even for a ghost that could move.
    const bool moves = ghost.Moves() && preview.busy.empty();
    lines += std::string(moves ? "move" : "keep") + " \"" + ghost.from + "\" -> \"" + ghost.to +
             "\"\r\n";
    if (ghost.rewritten)
      lines += "  first word \"" + ghost.wordBefore + "\" -> \"" + ghost.wordAfter + "\"\r\n";
    if (ghost.completes)
      lines += "  finishes an interrupted move: the new name holds it already\r\n";
    // May follow a "move" line too, as when the text has no first word.
    if (const std::string problem = ProblemOf(fs, ghost); !problem.empty())
      lines += "  problem: " + problem + "\r\n";
  }
  for (const std::string& problem : RunProblems(fs, preview))
    lines += "problem: " + problem + "\r\n";
  return lines + PlannedTotals(preview);
}

}  // namespace korvane
