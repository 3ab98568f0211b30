#pragma once

#include <cstdint>
#include <string>

#include "engine/GhostSets.h"
#include "engine/Plan.h"

namespace korvane {

// The total line of a .grec pass and of a .boo_01 pass.
std::string GrecTotal(const GhostSet& set, std::int32_t count);
std::string BooTotal(const GhostSet& set, std::int32_t count);

// Why the program leaves a ghost where it is, without a line end.
std::string UnmovableText(Unmovable why);

// A ghost whose old name changed while it was copied: both names are kept.
inline constexpr const char* kChangedMeanwhile = "changed during the conversion; both kept";

// A run the user stopped: it ended after a batch, every ghost whole.
inline constexpr const char* kStoppedAsAsked =
    "The run stopped after its batch, as asked: the ghosts not moved are still in the old "
    "folders.";

// The summary of a run: its two .grec total lines, that it stopped when the user asked it to,
// then whether the old folders may go.
std::string Summary(const std::string& ralGrecTotal, const std::string& sibGrecTotal, bool errors,
                    bool stopped = false);

}  // namespace korvane
