#pragma once

#include <string>
#include <vector>

#include "engine/Conversion.h"
#include "engine/RunEvents.h"

namespace korvane::cli {

// The JSON name of a pass: its set's tag and its kind, "ral_grec", "sib_boo".
std::string PassKey(const PassPlan& pass);

// A run's events as JSON lines on standard output, as they come: one object per ghost (its old
// and new path, its pass, how it ended and why), one per problem of the run.
class RunJson : public RunEvents {
 public:
  void RunStarted(const ConversionPlan& plan) override;
  void PreparationFailed(const std::string& folder, const std::string& reason) override;
  void SearchFailed(const PassPlan& pass, ErrorCode code) override;
  void GhostMoved(const PlannedGhost& ghost, const RewrittenMove& how) override;
  void GhostFailed(const PlannedGhost& ghost, ErrorCode code) override;
  void GhostKeptBoth(const PlannedGhost& ghost) override;
  void RunStopped(const RunStop& stop) override;

  // The run's end: the totals of its passes and of its ghosts' outcomes, then the verdict.
  void PrintEnd(const ConversionReport& report) const;

 private:
  void Ghost(const PlannedGhost& ghost, const char* outcome, const std::string& reason) const;

  std::vector<std::string> passes_;  // the keys of the run's passes
};

}  // namespace korvane::cli
