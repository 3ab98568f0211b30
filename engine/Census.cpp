#include <string>
#include <vector>

#include "engine/Converter.h"
#include "engine/GhostSets.h"
#include "folders/Folders.h"

namespace korvane {

// A folder that cannot be read counts 0, as a missing one does; a run reports it.
std::int32_t Converter::CountFiles(const std::string& pattern) {
  std::vector<FoundFile> found;
  if (fs_.Find(pattern, found) != kSuccess) return 0;
  return static_cast<std::int32_t>(found.size());
}

void Converter::ReportOldGhosts() {
  state.Append("Init ...\r\n");
  SaveFolders(settings_, state.oldRoot, state.newRoot);
  state.oldRalCount = CountFiles(GhostPattern(fs_, state.oldRoot, kRalSet, ".grec"));
  state.Append(std::string("Number of Old ") + kRalSet.censusName +
               " Ghosts : " + std::to_string(state.oldRalCount) + " at " + state.oldRoot + "\r\n");
  state.Publish();
  state.oldSibCount = CountFiles(GhostPattern(fs_, state.oldRoot, kSibSet, ".grec"));
  state.Append(std::string("Number of Old ") + kSibSet.censusName + " Ghosts : " +
               std::to_string(state.oldSibCount) + " at " + state.oldRoot + "\r\n\r\n");
  state.Append("OK ... Waiting for user ...\r\n\r\n");
  state.Publish();
}

}  // namespace korvane
