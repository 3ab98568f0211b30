#include "engine/PlanText.h"

#include "engine/GhostSets.h"
#include "engine/RunLock.h"
#include "engine/RunTexts.h"
#include "folders/InstallationLayout.h"

namespace korvane {

Preview PreviewConversion(FileSystem& fs, const std::string& oldRoot, const std::string& newRoot,
                          bool lock) {
  const std::string destination = NewGhostFolder(fs, newRoot);
  const std::array<PassPlan, 4> passes = PlanPasses(fs, oldRoot);
  RunLocks locks;
  if (lock) LockRun(fs, destination, passes, locks);
  return {PlanConversion(fs, passes, destination, true), locks.busy};
}

std::string ProblemOf(FileSystem& fs, const PlannedGhost& ghost) {
  if (ghost.refused == kFileExists) return "destination taken";
  if (ghost.refused == kNameTooLong) return "name too long";
  if (ghost.refused != kSuccess) return fs.ErrorText(ghost.refused);
  if (ghost.notEdited != kSuccess) return "not edited: " + fs.ErrorText(ghost.notEdited);
  if (ghost.noFirstWord) return "no first word to tag";
  return {};
}

std::vector<std::string> RunProblems(FileSystem& fs, const Preview& preview) {
  std::vector<std::string> problems;
  if (!preview.busy.empty()) problems.push_back("another run holds the lock of " + preview.busy);
  for (const PassPlan& pass : preview.plan.passes)
    if (pass.searchError != kSuccess)
      problems.push_back(pass.pattern + ": " + fs.ErrorText(pass.searchError));
  return problems;
}

PlanOutline OutlineOf(const Preview& preview) {
  PlanOutline outline;
  if (preview.busy.empty()) outline.totals = preview.plan.totals;
  outline.errors = preview.plan.errors || !preview.busy.empty();
  outline.summary = Summary(GrecTotal(kRalSet, outline.totals[0]),
                            GrecTotal(kSibSet, outline.totals[2]), outline.errors);
  return outline;
}

std::string PlanLines(FileSystem& fs, const Preview& preview) {
  std::string lines;
  for (const PlannedGhost& ghost : preview.plan.ghosts) {
    const bool moves = ghost.Moves() && preview.busy.empty();
    lines += std::string(moves ? "move" : "keep") + " \"" + ghost.from + "\" -> \"" + ghost.to +
             "\"\r\n";
    if (ghost.rewritten)
      lines += "  first word \"" + ghost.wordBefore + "\" -> \"" + ghost.wordAfter + "\"\r\n";
    if (ghost.completes)
      lines += "  finishes an interrupted move: the new name holds it already\r\n";
    if (const std::string problem = ProblemOf(fs, ghost); !problem.empty())
      lines += "  problem: " + problem + "\r\n";
  }
  for (const std::string& problem : RunProblems(fs, preview))
    lines += "problem: " + problem + "\r\n";
  const PlanOutline outline = OutlineOf(preview);
  return lines + GrecTotal(kRalSet, outline.totals[0]) + BooTotal(kRalSet, outline.totals[1]) +
         GrecTotal(kSibSet, outline.totals[2]) + BooTotal(kSibSet, outline.totals[3]);
}

}  // namespace korvane
