#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Journal.h"
#include "platform/FileSystem.h"

namespace korvane {

// The journals of the runs in the user's state folder, oldest first; one that cannot be read whole
// is there, damaged. Returns the error when the folder cannot be had or read.
ErrorCode ReadHistory(FileSystem& fs, std::vector<Journal>& runs);

// The run of that name, or without a name the last run not yet undone that moved a ghost;
// nothing when none.
const Journal* FindRun(const std::vector<Journal>& runs, const std::optional<std::string>& name);

// The last run not yet undone that moved a ghost from oldRoot into newRoot, the folders as the run
// was given them; nothing when none.
const Journal* LastRunOf(const std::vector<Journal>& runs, const std::string& oldRoot,
                         const std::string& newRoot);

// The local time of a run, as "2026-12-16 04:15:00".
std::string RunTime(std::int64_t time);

}  // namespace korvane
