#include "cli/PlanReport.h"

#include <cstdio>
#include <string>

#include "cli/JsonText.h"
#include "cli/Terminal.h"
#include "engine/GhostSets.h"
#include "engine/RunTexts.h"

namespace korvane::cli {

namespace {
void Print(const std::string& text) { std::fputs(text.c_str(), stdout); }

void PrintText(const ConversionPlan& plan) {
  for (const PlannedGhost& ghost : plan.ghosts) {
    Print(std::string(ghost.moves ? "move" : "keep") + " \"" + ghost.from + "\" -> \"" + ghost.to +
          "\"\n");
    if (ghost.rewritten)
      Print("  first word \"" + ghost.wordBefore + "\" -> \"" + ghost.wordAfter + "\"\n");
    if (!ghost.problem.empty()) Print("  problem: " + ghost.problem + "\n");
  }
  for (const std::string& problem : plan.problems) Print("problem: " + problem + "\n");
  Print(SystemLineEnds(GrecTotal(kRalSet, plan.totals[0]) + BooTotal(kRalSet, plan.totals[1]) +
                       GrecTotal(kSibSet, plan.totals[2]) + BooTotal(kSibSet, plan.totals[3])));
  Print(SystemLineEnds(plan.summary) + "\n");
}

void PrintJson(const ConversionPlan& plan) {
  for (const PlannedGhost& ghost : plan.ghosts) {
    // A member that does not apply is left out.
    std::string object = "{\"type\":\"ghost\",\"from\":" + JsonString(ghost.from) +
                         ",\"to\":" + JsonString(ghost.to) +
                         ",\"moves\":" + (ghost.moves ? "true" : "false");
    if (ghost.rewritten)
      object += ",\"word_before\":" + JsonString(ghost.wordBefore) +
                ",\"word_after\":" + JsonString(ghost.wordAfter);
    if (!ghost.problem.empty()) object += ",\"problem\":" + JsonString(ghost.problem);
    Print(object + "}\n");
  }
  for (const std::string& problem : plan.problems)
    Print("{\"type\":\"problem\",\"text\":" + JsonString(problem) + "}\n");
  Print("{\"type\":\"totals\",\"ral_grec\":" + std::to_string(plan.totals[0]) + ",\"ral_boo\":" +
        std::to_string(plan.totals[1]) + ",\"sib_grec\":" + std::to_string(plan.totals[2]) +
        ",\"sib_boo\":" + std::to_string(plan.totals[3]) +
        ",\"errors\":" + (plan.errors ? "true" : "false") + "}\n");
  Print("{\"type\":\"summary\",\"text\":" + JsonString(plan.summary) + "}\n");
}
}  // namespace

void PrintPlan(const ConversionPlan& plan, bool json) {
  if (json)
    PrintJson(plan);
  else
    PrintText(plan);
}

}  // namespace korvane::cli
