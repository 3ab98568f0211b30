/*
 * Turns the events of a run into JSON objects, printed one at a time as the events arrive.
 * RunStarted has to come first: it stores the pass keys that later ghosts and the closing totals
 * look up by pass index. The handlers for single ghosts choose an outcome and a reason and share
 * one printer, while problems of the run go out as objects of their own.
 */
#include "cli/RunJson.h"

#include "cli/JsonText.h"
#include "ui/RunTexts.h"

namespace korvane::cli {

std::string PassKey(const PassPlan& pass) {
  return std::string(pass.set->tag) + (pass.grec ? "_grec" : "_boo");
}

namespace {
void PrintProblem(const std::string& path, const std::string& reason) {
  JsonObject("problem").Text("path", path).Text("reason", reason).Print();
}
}  // namespace

void RunJson::RunStarted(const ConversionPlan& plan) {
  // Without this, a second run on the same object would append its keys after the old ones and its
  // indexes would name the wrong passes.
  passes_.clear();
  for (const PassPlan& pass : plan.passes) passes_.push_back(PassKey(pass));
}

void RunJson::Ghost(const PlannedGhost& ghost, const char* outcome,
                    const std::string& reason) const {
  JsonObject object("ghost");
  // at() throws when the ghost's pass has no key, as it would before RunStarted.
  object.Text("from", ghost.from)
      .Text("to", ghost.to)
      .Text("step", passes_.at(ghost.pass))
      .Text("outcome", outcome);
  // A ghost that moved as it should has no reason.
  if (!reason.empty()) object.Text("reason", reason);
  object.Print();
}

void RunJson::PreparationFailed(const std::string& folder, const std::string& reason) {
  PrintProblem(folder, reason);
}

void RunJson::SearchFailed(const PassPlan& pass, ErrorCode code) {
  PrintProblem(pass.pattern, code.Text());
}

void RunJson::GhostMoved(const PlannedGhost& ghost, const RewrittenMove& how) {
  // Only a .grec ghost can have a reason here, so a .boo_01 ghost is reported as plain "moved".
  const std::string reason = ghost.grec ? NotEditedText(how) : std::string();
  Ghost(ghost, reason.empty() ? "moved" : "moved_not_edited", reason);
}

void RunJson::GhostFailed(const PlannedGhost& ghost, ErrorCode code) {
  Ghost(ghost, "failed", FailureText(ghost, code));
}

void RunJson::GhostKeptBoth(const PlannedGhost& ghost) {
  Ghost(ghost, "kept_both", kChangedMeanwhile);
}

void RunJson::RunStopped(const RunStop& stop) {
  JsonObject("stopped").Text("path", stop.path).Text("reason", StopText(stop)).Print();
}

void RunJson::PrintEnd(const ConversionReport& report) const {
  JsonObject totals("totals");
  // Keys and counts share the index, so the report needs a count for each pass of the plan.
  for (std::size_t pass = 0; pass < passes_.size(); ++pass)
    totals.Number(passes_[pass], report.result.moved[pass]);
  totals.Number("failed", report.failed)
      .Number("kept_both", report.keptBoth)
      .Number("not_edited", report.notEdited)
      .Flag("errors", report.result.errors)
      .Print();
  JsonObject("verdict").Flag("safe_to_delete", report.SafeToDelete()).Print();
}

}  // namespace korvane::cli
