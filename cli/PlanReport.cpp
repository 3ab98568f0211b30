#include "cli/PlanReport.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/JsonText.h"
#include "cli/Terminal.h"
#include "engine/GhostSets.h"
#include "engine/RunTexts.h"

namespace korvane::cli {

namespace {
void Print(const std::string& text) { std::fputs(text.c_str(), stdout); }

// The system's text for a code, without its line end.
std::string Reason(FileSystem& fs, ErrorCode code) {
  std::string text = fs.ErrorText(code);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// What the run would report about a ghost; empty when nothing.
std::string ProblemOf(FileSystem& fs, const PlannedGhost& ghost) {
  if (ghost.refused == kFileExists) return "destination taken";
  if (ghost.refused == kNameTooLong) return "name too long";
  if (ghost.refused != kSuccess) return Reason(fs, ghost.refused);
  if (ghost.notEdited != kSuccess) return "not edited: " + Reason(fs, ghost.notEdited);
  if (ghost.noFirstWord) return "no first word to tag";
  return {};
}

// Problems of the run as a whole.
std::vector<std::string> RunProblems(FileSystem& fs, const ConversionPlan& plan,
                                     const std::string& busy) {
  std::vector<std::string> problems;
  if (!busy.empty()) problems.push_back("another run holds the lock of " + busy);
  for (const PassPlan& pass : plan.passes)
    if (pass.searchError != kSuccess)
      problems.push_back(pass.pattern + ": " + Reason(fs, pass.searchError));
  return problems;
}

struct Outline {
  std::array<std::int32_t, 4> totals{};
  bool errors = false;
  std::string summary;
};

// A run that could not look moves nothing and gives no advice to delete anything.
Outline OutlineOf(const ConversionPlan& plan, const std::string& busy) {
  Outline outline;
  if (busy.empty()) outline.totals = plan.totals;
  outline.errors = plan.errors || !busy.empty();
  outline.summary = Summary(GrecTotal(kRalSet, outline.totals[0]),
                            GrecTotal(kSibSet, outline.totals[2]), outline.errors);
  return outline;
}

void PrintText(FileSystem& fs, const ConversionPlan& plan, const std::string& busy) {
  for (const PlannedGhost& ghost : plan.ghosts) {
    const bool moves = ghost.Moves() && busy.empty();
    Print(std::string(moves ? "move" : "keep") + " \"" + ghost.from + "\" -> \"" + ghost.to +
          "\"\n");
    if (ghost.rewritten)
      Print("  first word \"" + ghost.wordBefore + "\" -> \"" + ghost.wordAfter + "\"\n");
    if (ghost.completes) Print("  finishes an interrupted move: the new name holds it already\n");
    if (const std::string problem = ProblemOf(fs, ghost); !problem.empty())
      Print("  problem: " + problem + "\n");
  }
  for (const std::string& problem : RunProblems(fs, plan, busy))
    Print("problem: " + problem + "\n");
  const Outline outline = OutlineOf(plan, busy);
  Print(
      SystemLineEnds(GrecTotal(kRalSet, outline.totals[0]) + BooTotal(kRalSet, outline.totals[1]) +
                     GrecTotal(kSibSet, outline.totals[2]) + BooTotal(kSibSet, outline.totals[3])));
  Print(SystemLineEnds(outline.summary) + "\n");
}

void PrintJson(FileSystem& fs, const ConversionPlan& plan, const std::string& busy) {
  for (const PlannedGhost& ghost : plan.ghosts) {
    // A member that does not apply is left out.
    std::string object = "{\"type\":\"ghost\",\"from\":" + JsonString(ghost.from) +
                         ",\"to\":" + JsonString(ghost.to) +
                         ",\"moves\":" + (ghost.Moves() && busy.empty() ? "true" : "false");
    if (ghost.rewritten)
      object += ",\"word_before\":" + JsonString(ghost.wordBefore) +
                ",\"word_after\":" + JsonString(ghost.wordAfter);
    if (ghost.completes) object += ",\"completes\":true";
    if (const std::string problem = ProblemOf(fs, ghost); !problem.empty())
      object += ",\"problem\":" + JsonString(problem);
    Print(object + "}\n");
  }
  for (const std::string& problem : RunProblems(fs, plan, busy))
    Print("{\"type\":\"problem\",\"text\":" + JsonString(problem) + "}\n");
  const Outline outline = OutlineOf(plan, busy);
  Print("{\"type\":\"totals\",\"ral_grec\":" + std::to_string(outline.totals[0]) + ",\"ral_boo\":" +
        std::to_string(outline.totals[1]) + ",\"sib_grec\":" + std::to_string(outline.totals[2]) +
        ",\"sib_boo\":" + std::to_string(outline.totals[3]) +
        ",\"errors\":" + (outline.errors ? "true" : "false") + "}\n");
  Print("{\"type\":\"summary\",\"text\":" + JsonString(outline.summary) + "}\n");
}
}  // namespace

void PrintPlan(FileSystem& fs, const ConversionPlan& plan, const std::string& busy, bool json) {
  if (json)
    PrintJson(fs, plan, busy);
  else
    PrintText(fs, plan, busy);
}

}  // namespace korvane::cli
