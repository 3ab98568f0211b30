/*
 * Prints the plan of a dry run as text or as JSON lines. PreviewConversion hands each planned
 * ghost to a callback that prints it, and what concerns the whole run follows when it returns. The
 * caller gets the same Preview back and can derive an exit status from it.
 */
#include "cli/PlanReport.h"

#include <cstdio>
#include <string>

#include "cli/JsonText.h"
#include "cli/RunJson.h"
#include "cli/Terminal.h"

namespace korvane::cli {

namespace {
void Print(const std::string& text) { std::fputs(text.c_str(), stdout); }

void PrintJsonGhost(const Preview& preview, const PlannedGhost& ghost) {
  // A member that does not apply is left out.
  JsonObject object("ghost");
  // A ghost that could move by itself is still shown as not moving when the preview stops the
  // whole run.
  object.Text("from", ghost.from)
      .Text("to", ghost.to)
      .Flag("moves", ghost.Moves() && !preview.Stops());
  if (ghost.rewritten)
    object.Text("word_before", ghost.wordBefore).Text("word_after", ghost.wordAfter);
  // These two flags are written only when true, so a reader must take a missing one as false.
  if (ghost.completes) object.Flag("completes", true);
  if (ghost.otherNames) object.Flag("other_names", true);
  if (const std::string problem = ProblemOf(ghost); !problem.empty())
    object.Text("problem", problem);
  object.Print();
}

void PrintJsonEnd(const Preview& preview) {
  for (const std::string& problem : RunProblems(preview))
    JsonObject("problem").Text("text", problem).Print();
  const PlanOutline outline = OutlineOf(preview);
  JsonObject totals("totals");
  // The totals run parallel to the passes of the plan, so one index serves both.
  for (std::size_t pass = 0; pass < preview.plan.passes.size(); ++pass)
    totals.Number(PassKey(preview.plan.passes[pass]), outline.totals[pass]);
  totals.Flag("errors", outline.errors).Print();
  JsonObject("summary").Text("text", PreviewSummary(preview)).Print();
}
}  // namespace

Preview PrintPlan(FileSystem& fs, const std::string& oldRoot, const std::string& newRoot,
                  bool json) {
  const Preview preview = PreviewConversion(fs, oldRoot, newRoot, PreviewLocks::kHold,
                                            [&](const Preview& planned, const PlannedGhost& ghost) {
                                              if (json)
                                                PrintJsonGhost(planned, ghost);
                                              else
                                                Print(TerminalText(GhostLines(planned, ghost)));
                                            });
  if (json) {
    PrintJsonEnd(preview);
  } else {
    // Only the text form goes through TerminalText, as JsonString already escapes control
    // characters.
    Print(TerminalText(PlanEndLines(preview)));
    Print(TerminalText(PreviewSummary(preview)) + "\n");
  }
  return preview;
}

}  // namespace korvane::cli
