#include "cli/PlanReport.h"

#include <cstdio>
#include <string>

#include "cli/JsonText.h"
#include "cli/Terminal.h"

namespace korvane::cli {

namespace {
void Print(const std::string& text) { std::fputs(text.c_str(), stdout); }

void PrintJsonGhost(FileSystem& fs, const Preview& preview, const PlannedGhost& ghost) {
  // A member that does not apply is left out.
  std::string object = "{\"type\":\"ghost\",\"from\":" + JsonString(ghost.from) +
                       ",\"to\":" + JsonString(ghost.to) +
                       ",\"moves\":" + (ghost.Moves() && preview.busy.empty() ? "true" : "false");
  if (ghost.rewritten)
    object += ",\"word_before\":" + JsonString(ghost.wordBefore) +
              ",\"word_after\":" + JsonString(ghost.wordAfter);
  if (ghost.completes) object += ",\"completes\":true";
  if (const std::string problem = ProblemOf(fs, ghost); !problem.empty())
    object += ",\"problem\":" + JsonString(problem);
  Print(object + "}\n");
}

void PrintJsonEnd(FileSystem& fs, const Preview& preview) {
  for (const std::string& problem : RunProblems(fs, preview))
    Print("{\"type\":\"problem\",\"text\":" + JsonString(problem) + "}\n");
  const PlanOutline outline = OutlineOf(preview);
  Print("{\"type\":\"totals\",\"ral_grec\":" + std::to_string(outline.totals[0]) + ",\"ral_boo\":" +
        std::to_string(outline.totals[1]) + ",\"sib_grec\":" + std::to_string(outline.totals[2]) +
        ",\"sib_boo\":" + std::to_string(outline.totals[3]) +
        ",\"errors\":" + (outline.errors ? "true" : "false") + "}\n");
  Print("{\"type\":\"summary\",\"text\":" + JsonString(PreviewSummary(fs, preview)) + "}\n");
}
}  // namespace

Preview PrintPlan(FileSystem& fs, const std::string& oldRoot, const std::string& newRoot,
                  bool json) {
  const Preview preview = PreviewConversion(
      fs, oldRoot, newRoot, true, [&](const Preview& planned, const PlannedGhost& ghost) {
        if (json)
          PrintJsonGhost(fs, planned, ghost);
        else
          Print(SystemLineEnds(GhostLines(fs, planned, ghost)));
      });
  if (json) {
    PrintJsonEnd(fs, preview);
  } else {
    Print(SystemLineEnds(PlanEndLines(fs, preview)));
    Print(SystemLineEnds(PreviewSummary(fs, preview)) + "\n");
  }
  return preview;
}

}  // namespace korvane::cli
