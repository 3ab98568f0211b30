#pragma once

#include <cstddef>

#include "cli/ProgressLine.h"
#include "engine/RunEvents.h"

namespace korvane::cli {

// Follows a run through its events on the progress line, when there is one.
class RunFollower : public RunEvents {
 public:
  explicit RunFollower(ProgressLine* progress) : progress_(progress) {}

  void RunStarted(const ConversionPlan& plan) override;
  void BatchDone(std::size_t ghostsDone) override;

 private:
  ProgressLine* progress_;
};

}  // namespace korvane::cli
