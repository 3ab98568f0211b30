#pragma once

#include <string>

#include "engine/ConverterState.h"
#include "engine/RunEvents.h"

namespace korvane {

// The console text of a run, line for line, written into the converter state as the run's events
// come: an OK line for each .grec moved, an error line for each ghost that stays and for each text
// left as it was, a total line after each pass.
class ConsoleLog : public RunEvents {
 public:
  ConsoleLog(ConverterState& state, FileSystem& fs) : state_(state), fs_(fs) {}

  void SearchFailed(const PassPlan& pass, ErrorCode code) override;
  void GhostMoved(const PlannedGhost& ghost, const RewrittenMove& how) override;
  void GhostFailed(const PlannedGhost& ghost, ErrorCode code) override;
  void GhostKeptBoth(const PlannedGhost& ghost) override;
  void RunStopped(const RunStop& stop) override;
  void PassEnded(const PassPlan& pass, std::size_t index, std::int32_t moved) override;

  // The summary of the run, once its last pass ended.
  std::string Summary() const;

 private:
  ConverterState& state_;
  FileSystem& fs_;
  std::string ralGrecTotal_;
  std::string sibGrecTotal_;
  bool stopped_ = false;  // the user stopped the run
};

}  // namespace korvane
