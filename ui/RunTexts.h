#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GhostSets.h"
#include "engine/Plan.h"
#include "engine/RunEvents.h"
#include "engine/RunObstacles.h"
#include "platform/FileSystem.h"

namespace korvane {

// The total line of a .grec pass and of a .boo_01 pass.
std::string GrecTotal(const GhostSet& set, std::int32_t count);
std::string BooTotal(const GhostSet& set, std::int32_t count);

// Why the program leaves a ghost where it is, without a line end.
std::string UnmovableText(Unmovable why);

// Why a ghost stayed where it was: the plan's own reason, or the system's for code.
std::string FailureText(const PlannedGhost& ghost, ErrorCode code);
// Why a .grec moved with its text as it was; empty when its first word was rewritten.
std::string NotEditedText(const RewrittenMove& how);

// An old ghost folder that is the new ghost folder itself, reached by another path.
std::string SameFolderText(const std::string& oldFolder, const std::string& ghostFolder);
// Why no folder is known for the journal, whose folder would be `folder` (not absolute).
std::string NoStateFolderText(const std::string& folder);
// What keeps entries from being added to a folder; code is the system's refusal for kNotAllowed.
std::string ObstacleText(Obstacle obstacle, ErrorCode code);

// Why a run stopped and what that means for the ghosts left, over two lines.
std::string StopText(const RunStop& stop);

// A ghost whose old name changed while it was copied: both names are kept.
inline constexpr const char* kChangedMeanwhile = "changed during the conversion; both kept";

// A run the user stopped: it ended after a batch, every ghost whole.
inline constexpr const char* kStoppedAsAsked =
    "The run stopped after its batch, as asked: the ghosts not moved are still in the old "
    "folders.";

// The summary of a run: the total lines of its .grec passes, that it stopped when the user asked
// it to, then whether the old folders may go.
std::string Summary(const std::vector<std::string>& grecTotals, bool errors, bool stopped = false);

}  // namespace korvane
