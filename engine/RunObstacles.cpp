#include "engine/RunObstacles.h"

namespace korvane {

namespace {
Obstacle ObstacleOf(FileSystem& fs, const std::string& folder, EntryRules& rules, ErrorCode& code) {
  code = kSuccess;
  // The flags first: the permissions' refusal would not say why.
  if (fs.RulesOf(folder, rules) != kSuccess) {
    rules = {};
  } else {
    if (rules.readOnlyVolume) return Obstacle::kReadOnlyVolume;
    if (rules.immutable) return Obstacle::kImmutable;
  }
  code = fs.CanChange(folder);
  return code ? Obstacle::kNotAllowed : Obstacle::kNone;
}
}  // namespace

Obstacle FolderObstacle(FileSystem& fs, const std::string& folder, ErrorCode& code) {
  EntryRules rules;
  return ObstacleOf(fs, folder, rules, code);
}

Unmovable FolderBlock(FileSystem& fs, const std::string& folder, EntryRules& rules) {
  ErrorCode code;
  switch (ObstacleOf(fs, folder, rules, code)) {
    case Obstacle::kReadOnlyVolume:
      return Unmovable::kFolderReadOnlyVolume;
    case Obstacle::kImmutable:
      return Unmovable::kFolderImmutable;
    case Obstacle::kNotAllowed:
      return Unmovable::kFolderLocked;
    case Obstacle::kNone:
      break;
  }
  // A folder that only grows takes new entries, but lets none go.
  if (rules.appendOnly) return Unmovable::kFolderAppendOnly;
  return Unmovable::kNo;
}

Unmovable GhostBlock(FileSystem& fs, const std::string& ghost, const EntryRules& folderRules) {
  EntryRules rules;
  if (fs.RulesOf(ghost, rules) != kSuccess) return Unmovable::kNo;
  if (rules.immutable) return Unmovable::kImmutable;
  if (rules.appendOnly) return Unmovable::kAppendOnly;
  // In a sticky folder only the entry's owner, the folder's or a privileged user removes it.
  if (folderRules.sticky && !rules.ownedHere && !folderRules.ownedHere)
    return Unmovable::kStickyFolder;
  return Unmovable::kNo;
}

}  // namespace korvane
