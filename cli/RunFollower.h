#pragma once

#include <cstddef>

#include "cli/ProgressLine.h"
#include "cli/StopSignals.h"
#include "engine/RunEvents.h"

namespace korvane::cli {

// Follows a run through its events on the progress line, when there is one, and stops it after
// its batch when a signal asks: signals are caught once the run starts, after the question.
class RunFollower : public RunEvents {
 public:
  RunFollower(ProgressLine* progress, StopSignals& stop) : progress_(progress), stop_(stop) {}

  void RunStarted(const ConversionPlan& plan) override;
  void BatchDone(std::size_t ghostsDone) override;
  bool StopRequested() override { return stop_.Asked(); }

 private:
  ProgressLine* progress_;
  StopSignals& stop_;
};

}  // namespace korvane::cli
