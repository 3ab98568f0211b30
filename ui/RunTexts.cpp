/*
 * Words what a run did, what it left alone and why, from nothing but the arguments given. Reasons
 * come without a final line end so that they can close a longer line, while the totals bring their
 * own. In the switches, the value that means there is nothing to report breaks out and gives an
 * empty string, which a caller can test for.
 */
#include "ui/RunTexts.h"

#include "ui/ShownName.h"

namespace korvane {

// The blank line at the end belongs to the text: Summary joins these totals as they are, and it is
// what parts one pass from the next.
std::string GrecTotal(const GhostSet& set, std::int32_t count) {
  return std::string("Number of ") + set.runName +
         " .Grec Renamed, Edited and Moved : " + std::to_string(count) + "\t\r\n\r\n";
}

std::string BooTotal(const GhostSet& set, std::int32_t count) {
  return std::string("Number of ") + set.runName +
         " .boo_01 Renamed and Moved : " + std::to_string(count) + "\r\n";
}

// The texts that end in "never moved" are about what the ghost or its name is. Those that end in
// "not moved" are about permissions, attributes or the volume, which may have changed by a later
// run.
std::string UnmovableText(Unmovable why) {
  switch (why) {
    case Unmovable::kNotAFile:
      return "not a regular file (a link, a folder, a device...): never moved";
    case Unmovable::kNoTitle:
      return "no name before its extension: never moved";
    // Moving a file takes its name out of the old folder, so the state of that folder can forbid
    // the move even when the file itself is writable.
    case Unmovable::kFolderLocked:
      return "its folder cannot be changed (read-only?): not moved";
    case Unmovable::kFolderReadOnlyVolume:
      return "its folder is on a read-only volume: not moved";
    case Unmovable::kFolderImmutable:
      return "its folder is immutable: not moved";
    case Unmovable::kFolderAppendOnly:
      return "its folder is append-only, nothing may leave it: not moved";
    case Unmovable::kImmutable:
      return "immutable, it may not be removed from its folder: not moved";
    case Unmovable::kAppendOnly:
      return "append-only, it may not be removed from its folder: not moved";
    case Unmovable::kStickyFolder:
      return "its folder is sticky, and neither it nor the folder belongs to this user, who may "
             "not remove it: not moved";
    case Unmovable::kNameNotKept:
      return "its name cannot be kept exactly: never moved";
    case Unmovable::kNo:
      break;
  }
  return {};
}

// The plan's reason wins, and code is then ignored. It is read only when unmovable is kNo, so it
// must hold the failure in that case.
std::string FailureText(const PlannedGhost& ghost, ErrorCode code) {
  return ghost.unmovable != Unmovable::kNo ? UnmovableText(ghost.unmovable) : code.Text();
}

std::string SameFolderText(const std::string& oldFolder, const std::string& ghostFolder) {
  return ShownName(oldFolder) + " and " + ShownName(ghostFolder) +
         " are one folder, reached by two paths (a bind mount or a link): it can't be converted "
         "into itself";
}

std::string NoStateFolderText(const std::string& folder) {
  return "no folder is known for it: the environment names no home for " + ShownName(folder) +
         " (HOME and XDG_STATE_HOME are unset, or LOCALAPPDATA on Windows)";
}

// The texts say "it" for the folder, so the caller has to name the folder first, as in "F: it is
// immutable". Only kNotAllowed reads code.
std::string ObstacleText(Obstacle obstacle, ErrorCode code) {
  switch (obstacle) {
    case Obstacle::kReadOnlyVolume:
      return "it is on a read-only volume";
    case Obstacle::kImmutable:
      return "it is immutable";
    case Obstacle::kNotAllowed:
      return "this user may not write in it (" + code.Text() + ")";
    case Obstacle::kNone:
      break;
  }
  return {};
}

// Two cases leave the text as it was: kNotRewritten has an error to show, and is the only one that
// reads reason, while kKept means there was no word to change.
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

// What is neither kAsked nor kJournal falls through to the last text, about a folder that changed.
// A new Why therefore needs its own test before it.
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
  // The last total already ends in a blank line, so this widens the gap before the closing words;
  // it is added even when there are no totals.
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
