/*
 * Builds the fixed English texts of a run as strings with CR LF line ends; Summary takes the .grec
 * totals already made into text and puts them first.
 */
#include "engine/RunTexts.h"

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
    case Unmovable::kNo:
      break;
  }
  // Reached for kNo, which has no text; without a default label, a compiler can warn of a new
  // value left out.
  return {};
}

std::string Summary(const std::string& ralGrecTotal, const std::string& sibGrecTotal, bool errors,
                    bool stopped) {
  // A GrecTotal text already ends in one empty line, so two more CR LF leave three before what
  // follows.
  std::string summary = ralGrecTotal + sibGrecTotal + "\r\n\r\n";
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
