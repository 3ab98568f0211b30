/*
 * Arms the stop signals once a run starts and passes its ghost counts to the progress line, if
 * any.
 */
#include "cli/RunFollower.h"

namespace korvane::cli {

void RunFollower::RunStarted(const ConversionPlan& plan) {
  stop_.Catch();
  if (progress_ != nullptr) progress_->SetTotal(static_cast<std::int64_t>(plan.Ghosts()));
}

void RunFollower::BatchDone(std::size_t ghostsDone) {
  if (progress_ != nullptr) progress_->Update(static_cast<std::int64_t>(ghostsDone));
}

}  // namespace korvane::cli
