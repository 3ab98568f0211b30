/*
 * Counts the old .grec files of two ghost sets by search pattern and writes a console line for
 * each, keeping both counts in the converter state.
 */
#include <string>

#include "engine/Census.h"
#include "engine/GhostSets.h"
#include "ui/Converter.h"
#include "ui/ShownName.h"

namespace korvane {

std::int32_t Converter::CountFiles(const std::string& pattern) { return CountFound(fs_, pattern); }

void Converter::ReportOldGhosts() {
  state.Append("Init ...\r\n");
  const std::string root = ShownName(state.oldRoot);
  state.oldRalCount = CountFiles(GhostPattern(fs_, state.oldRoot, kRalSet, ".grec"));
  state.Append(std::string("Number of Old ") + kRalSet.censusName +
               " Ghosts : " + std::to_string(state.oldRalCount) + " at " + root + "\r\n");
  // Published before the second count starts, so the first total need not wait for another search.
  state.Publish();
  state.oldSibCount = CountFiles(GhostPattern(fs_, state.oldRoot, kSibSet, ".grec"));
  state.Append(std::string("Number of Old ") + kSibSet.censusName +
               " Ghosts : " + std::to_string(state.oldSibCount) + " at " + root + "\r\n\r\n");
  state.Append("OK ... Waiting for user ...\r\n\r\n");
  state.Publish();
}

}  // namespace korvane
