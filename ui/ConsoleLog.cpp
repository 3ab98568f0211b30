#include "ui/ConsoleLog.h"

#include "platform/Path.h"
#include "ui/RunTexts.h"

namespace korvane {

void ConsoleLog::PreparationFailed(const std::string& folder, const std::string& reason) {
  state_.ReportError(folder, "", reason + "\r\n");
}

void ConsoleLog::SearchFailed(const PassPlan& pass, ErrorCode code) {
  // A folder that cannot be read may still hold ghosts: the old folders must not be declared
  // safe to delete.
  state_.ReportError(pass.pattern, "", code.Text() + "\r\n");
}

void ConsoleLog::GhostMoved(const PlannedGhost& ghost, const RewrittenMove& how) {
  if (!ghost.grec) return;
  const std::string_view folder =
      std::string_view(ghost.to).substr(0, ghost.to.size() - NameOf(ghost.to).size());
  state_.Append("OK : \"");
  state_.AppendName(ghost.title);
  state_.Append("\" Renamed to \"");
  state_.AppendName(ghost.newBase);
  state_.Append("\" And moved to \"");
  state_.AppendName(folder);
  state_.Append("\"\r\n");
  state_.Publish();
  // The ghost is moved either way; a text left as it was must keep the old folders from being
  // declared safe to delete.
  if (const std::string reason = NotEditedText(how); !reason.empty())
    state_.ReportError(ghost.to, " not edited", reason + "\r\n");
}

void ConsoleLog::GhostFailed(const PlannedGhost& ghost, ErrorCode code) {
  state_.ReportError(ghost.from, "", FailureText(ghost, code) + "\r\n");
}

void ConsoleLog::GhostKeptBoth(const PlannedGhost& ghost) {
  state_.ReportError(ghost.from, "", std::string(kChangedMeanwhile) + "\r\n");
}

void ConsoleLog::RunStopped(const RunStop& stop) {
  if (stop.why == RunStop::Why::kAsked) {
    // Nothing failed, but the ghosts left keep the old folders from being declared safe to delete.
    stopped_ = true;
    state_.errorFlag = true;
    state_.Append(StopText(stop) + "\r\n");
    state_.Publish();
    return;
  }
  state_.ReportError(stop.path, "", StopText(stop) + "\r\n");
}

void ConsoleLog::RunStarted(const ConversionPlan& plan) {
  sets_.clear();
  for (const PassPlan& pass : plan.passes) sets_.push_back(pass.set);
}

void ConsoleLog::PassEnded(const PassPlan& pass, std::size_t index, std::int32_t moved) {
  const bool last = index + 1 >= sets_.size();
  if (pass.grec) {
    grecTotals_.push_back(GrecTotal(*pass.set, moved));
    state_.Append(grecTotals_.back());
  } else {
    state_.Append(BooTotal(*pass.set, moved));
  }
  if (last) state_.Append("\r\n\r\nOK ... Waiting for user ...\r\n\r\n");
  state_.Publish();
  state_.ScrollToEnd();
  // A blank line between the passes of one set and those of the next.
  if (!last && sets_[index + 1] != pass.set) state_.Append("\r\n\r\n");
}

std::string ConsoleLog::Summary(const ConversionReport& report) const {
  return korvane::Summary(grecTotals_, !report.SafeToDelete(), stopped_);
}

}  // namespace korvane
