#include "cli/PlanReport.h"

#include <cstdio>
#include <string>

#include "cli/JsonText.h"
#include "cli/RunJson.h"
#include "cli/Terminal.h"

namespace korvane::cli {

namespace {
void Print(const std::string& text) { std::fputs(text.c_str(), stdout); }

void PrintJson(FileSystem& fs, const Preview& preview) {
  for (const PlannedGhost& ghost : preview.plan.ghosts) {
    // A member that does not apply is left out.
    JsonObject object("ghost");
    object.Text("from", ghost.from)
        .Text("to", ghost.to)
        .Flag("moves", ghost.Moves() && preview.busy.empty());
    if (ghost.rewritten)
      object.Text("word_before", ghost.wordBefore).Text("word_after", ghost.wordAfter);
    if (ghost.completes) object.Flag("completes", true);
    if (const std::string problem = ProblemOf(fs, ghost); !problem.empty())
      object.Text("problem", problem);
    object.Print();
  }
  for (const std::string& problem : RunProblems(fs, preview))
    JsonObject("problem").Text("text", problem).Print();
  const PlanOutline outline = OutlineOf(preview);
  JsonObject totals("totals");
  for (std::size_t pass = 0; pass < preview.plan.passes.size(); ++pass)
    totals.Number(PassKey(preview.plan.passes[pass]), outline.totals[pass]);
  totals.Flag("errors", outline.errors).Print();
  JsonObject("summary").Text("text", PreviewSummary(fs, preview)).Print();
}
}  // namespace

void PrintPlan(FileSystem& fs, const Preview& preview, bool json) {
  if (json) {
    PrintJson(fs, preview);
    return;
  }
  Print(TerminalText(PlanLines(fs, preview)));
  Print(TerminalText(PreviewSummary(fs, preview)) + "\n");
}

}  // namespace korvane::cli
