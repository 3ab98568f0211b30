#pragma once

#include <cstdint>
#include <string>

#include "engine/GhostSets.h"

namespace korvane {

// The total line of a .grec pass and of a .boo_01 pass.
std::string GrecTotal(const GhostSet& set, std::int32_t count);
std::string BooTotal(const GhostSet& set, std::int32_t count);

// The summary of a run: its two .grec total lines, then whether the old folders may go.
std::string Summary(const std::string& ralGrecTotal, const std::string& sibGrecTotal, bool errors);

}  // namespace korvane
