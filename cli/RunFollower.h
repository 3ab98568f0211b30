#pragma once

#include <array>
#include <cstdint>

#include "cli/ProgressLine.h"
#include "engine/RunEvents.h"

namespace korvane::cli {

// Follows a run through its events: the progress line, when there is one, and the totals of its
// passes for the JSON lines.
class RunFollower : public RunEvents {
 public:
  explicit RunFollower(ProgressLine* progress) : progress_(progress) {}

  void RunStarted(const ConversionPlan& plan) override;
  void PassEnded(const PassPlan& pass, std::size_t index, std::int32_t moved) override;
  void BatchDone(std::size_t ghostsDone) override;

  const std::array<std::int32_t, 4>& Moved() const { return moved_; }

 private:
  ProgressLine* progress_;
  std::array<std::int32_t, 4> moved_{};
};

}  // namespace korvane::cli
