#pragma once

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace korvane {

// The files a search finds. A folder that cannot be read counts 0, as a missing one does; a run
// reports it.
std::int32_t CountFound(FileSystem& fs, const std::string& pattern);

}  // namespace korvane
