#pragma once

#include <string>

#include "engine/Plan.h"
#include "platform/FileSystem.h"

namespace korvane {

// What keeps this process from adding entries to a folder, as the system would refuse it when the
// run tries.
enum class Obstacle {
  kNone,
  kReadOnlyVolume,  // on a volume mounted read-only
  kImmutable,       // immutable: nothing in it may change
  kNotAllowed,      // its permissions do not let this user (the code says why)
};

// Why entries could not be added to the folder, or kNone; code holds the system's refusal.
Obstacle FolderObstacle(FileSystem& fs, const std::string& folder, ErrorCode& code);

// Why no ghost could leave a pass's old folder, or kNo; rules are what the system told of the
// folder, for GhostBlock.
Unmovable FolderBlock(FileSystem& fs, const std::string& folder, EntryRules& rules);

// Why a ghost could not leave a folder that FolderBlock finds free, whose rules it told: its own
// flags and the sticky-folder rule; or kNo.
Unmovable GhostBlock(FileSystem& fs, const std::string& ghost, const EntryRules& folderRules);

}  // namespace korvane
