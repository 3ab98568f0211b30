#pragma once

#include <string>
#include <vector>

#include "engine/Conversion.h"
#include "engine/RunEvents.h"
#include "ui/ConverterState.h"

namespace korvane {

// The console text of a run, line for line, written into the converter state as the run's events
// come: an OK line for each .grec moved, an error line for each ghost that stays and for each text
// left as it was, a total line after each pass.
class ConsoleLog : public RunEvents {
 public:
  explicit ConsoleLog(ConverterState& state) : state_(state) {}

  void RunStarted(const ConversionPlan& plan) override;
  void PreparationFailed(const std::string& folder, const std::string& reason) override;
  void SearchFailed(const PassPlan& pass, ErrorCode code) override;
  void GhostMoved(const PlannedGhost& ghost, const RewrittenMove& how) override;
  void GhostFailed(const PlannedGhost& ghost, ErrorCode code) override;
  void GhostKeptBoth(const PlannedGhost& ghost) override;
  void RunStopped(const RunStop& stop) override;
  void PassEnded(const PassPlan& pass, std::size_t index, std::int32_t moved) override;

  // The summary of the run, once its last pass ended: whether the old folders may go is the
  // report's to say, whatever lines the console got.
  std::string Summary(const ConversionReport& report) const;

 private:
  ConverterState& state_;
  std::vector<const GhostSet*> sets_;    // of each pass of the run, in order
  std::vector<std::string> grecTotals_;  // the total line of each .grec pass ended
  bool stopped_ = false;                 // the user stopped the run
};

}  // namespace korvane
