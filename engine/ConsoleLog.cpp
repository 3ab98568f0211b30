#include "engine/ConsoleLog.h"

#include "engine/RunTexts.h"

namespace korvane {

void ConsoleLog::SearchFailed(const PassPlan& pass, ErrorCode code) {
  // A folder that cannot be read may still hold ghosts: the old folders must not be declared
  // safe to delete.
  state_.ReportError(pass.pattern, "", fs_.ErrorText(code) + "\r\n");
}

void ConsoleLog::GhostMoved(const PlannedGhost& ghost, const RewrittenMove& how) {
  if (!ghost.grec) return;
  const std::string folder = ghost.to.substr(0, ghost.to.rfind(kSeparator) + 1);
  state_.Append("OK : \"" + ghost.title + "\" Renamed to \"" + ghost.newBase +
                "\" And moved to \"" + folder + "\"\r\n");
  state_.Publish();
  // The ghost is moved either way; a text left as it was must keep the old folders from being
  // declared safe to delete.
  if (how.content == RewrittenMove::Content::kNotRewritten)
    state_.ReportError(ghost.to, " not edited", fs_.ErrorText(how.reason) + "\r\n");
  else if (how.content == RewrittenMove::Content::kKept)
    state_.ReportError(ghost.to, " not edited", "no first word to tag\r\n");
}

void ConsoleLog::GhostFailed(const PlannedGhost& ghost, ErrorCode code) {
  const std::string reason =
      ghost.unmovable != Unmovable::kNo ? UnmovableText(ghost.unmovable) : fs_.ErrorText(code);
  state_.ReportError(ghost.from, "", reason + "\r\n");
}

void ConsoleLog::GhostKeptBoth(const PlannedGhost& ghost) {
  state_.ReportError(ghost.from, "", std::string(kChangedMeanwhile) + "\r\n");
}

void ConsoleLog::RunStopped(const RunStop& stop) {
  if (stop.why == RunStop::Why::kAsked) {
    // Nothing failed, but the ghosts left keep the old folders from being declared safe to delete.
    stopped_ = true;
    state_.errorFlag = true;
    state_.Append(std::string(kStoppedAsAsked) + "\r\n");
    state_.Publish();
    return;
  }
  const std::string reason =
      stop.why == RunStop::Why::kJournal
          ? fs_.ErrorText(stop.code) +
                "\r\nThe run stopped: its journal cannot be written, and no "
                "ghost moves unrecorded."
          : std::string(
                "no longer the folder the run started with (renamed, replaced or a "
                "link)\r\nThe run stopped: no ghost moves from or into another folder.");
  state_.ReportError(stop.path, "", reason + "\r\n");
}

void ConsoleLog::PassEnded(const PassPlan& pass, std::size_t index, std::int32_t moved) {
  switch (index) {
    case 0:
      ralGrecTotal_ = GrecTotal(*pass.set, moved);
      state_.Append(ralGrecTotal_);
      break;
    case 1:
      state_.Append(BooTotal(*pass.set, moved));
      break;
    case 2:
      sibGrecTotal_ = GrecTotal(*pass.set, moved);
      state_.Append(sibGrecTotal_);
      break;
    default:
      state_.Append(BooTotal(*pass.set, moved));
      state_.Append("\r\n\r\nOK ... Waiting for user ...\r\n\r\n");
      break;
  }
  state_.Publish();
  state_.ScrollToEnd();
  if (index == 1) state_.Append("\r\n\r\n");
}

std::string ConsoleLog::Summary() const {
  return korvane::Summary(ralGrecTotal_, sibGrecTotal_, state_.errorFlag, stopped_);
}

}  // namespace korvane
