#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Journal.h"
#include "platform/FileSystem.h"

namespace korvane {

// The journals of the runs in the folder, oldest first, as their summaries give them (without
// their entries); one that cannot be read whole is there, damaged. Returns the error when the
// folder cannot be read.
ErrorCode ReadRuns(FileSystem& fs, const std::string& folder, std::vector<Journal>& runs);

// The runs of the user's state folder (ReadRuns).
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
