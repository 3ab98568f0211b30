#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/GhostSets.h"
#include "engine/Plan.h"
#include "engine/RunEvents.h"
#include "platform/FileSystem.h"

namespace korvane {

// The total line of a .grec pass and of a .boo_01 pass.
std::string GrecTotal(const GhostSet& set, std::int32_t count);
std::string BooTotal(const GhostSet& set, std::int32_t count);

// Why the program leaves a ghost where it is, without a line end.
std::string UnmovableText(Unmovable why);

// Why a ghost stayed where it was: the plan's own reason, or the system's for code.
std::string FailureText(FileSystem& fs, const PlannedGhost& ghost, ErrorCode code);
// Why a .grec moved with its text as it was; empty when its first word was rewritten.
std::string NotEditedText(FileSystem& fs, const RewrittenMove& how);

// Why a run stopped and what that means for the ghosts left, over two lines.
std::string StopText(FileSystem& fs, const RunStop& stop);

// A ghost whose old name changed while it was copied: both names are kept.
inline constexpr const char* kChangedMeanwhile = "changed during the conversion; both kept";

// The summary of a run: the total lines of its .grec passes, then whether the old folders may go.
std::string Summary(const std::vector<std::string>& grecTotals, bool errors);

}  // namespace korvane
