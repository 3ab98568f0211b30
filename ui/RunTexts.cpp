#include "ui/RunTexts.h"

namespace korvane {

std::string GrecTotal(const GhostSet& set, std::int32_t count) {
  return std::string("Number of ") + set.runName +
         " .Grec Renamed, Edited and Moved : " + std::to_string(count) + "\t\r\n\r\n";
}

std::string BooTotal(const GhostSet& set, std::int32_t count) {
  return std::string("Number of ") + set.runName +
         " .boo_01 Renamed and Moved : " + std::to_string(count) + "\r\n";
}

std::string UnmovableText(Unmovable why) {
  switch (why) {
    case Unmovable::kNotAFile:
      return "not a regular file (a link, a folder, a device...): never moved";
    case Unmovable::kNoTitle:
      return "no name before its extension: never moved";
    case Unmovable::kFolderLocked:
      return "its folder cannot be changed (read-only?): not moved";
    case Unmovable::kNameNotKept:
      return "its name cannot be kept exactly: never moved";
    case Unmovable::kNo:
      break;
  }
  return {};
}

std::string FailureText(const PlannedGhost& ghost, ErrorCode code) {
  return ghost.unmovable != Unmovable::kNo ? UnmovableText(ghost.unmovable) : code.Text();
}

std::string NotEditedText(const RewrittenMove& how) {
  switch (how.content) {
    case RewrittenMove::Content::kNotRewritten:
      return how.reason.Text();
    case RewrittenMove::Content::kKept:
      return "no first word to tag";
    case RewrittenMove::Content::kRewritten:
      break;
  }
  return {};
}

std::string StopText(const RunStop& stop) {
  if (stop.why == RunStop::Why::kAsked) return kStoppedAsAsked;
  if (stop.why == RunStop::Why::kJournal)
    return stop.code.Text() +
           "\r\nThe run stopped: its journal cannot be written, and no ghost moves unrecorded. "
           "Free some space on its disk, then convert again to finish the run.";
  return "no longer the folder the run started with (renamed, replaced or a link)\r\nThe run "
         "stopped: no ghost moves from or into another folder.";
}

std::string Summary(const std::vector<std::string>& grecTotals, bool errors, bool stopped) {
  std::string summary;
  for (const std::string& total : grecTotals) summary += total;
  summary += "\r\n\r\n";
  if (stopped) summary += std::string(kStoppedAsAsked) + "\r\n";
  if (errors)
    summary += "There was/were error(s). Check console for informations.\t";
  else
    summary +=
        "It is now safe to delete your ghosts and ghosts_sib folders\t\r\n"
        "under the torvel folder.\r\n"
        "(Make sure they are empty).";
  return summary;
}

}  // namespace korvane
