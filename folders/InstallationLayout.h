#pragma once

#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace korvane {

// The installation's own folders (ghosts, ghosts_sib, system, system/ghosts) are found whatever
// the case of their names, as Windows finds them: the exact name first, then the first match in
// byte order. A folder that is not there keeps its name as written. Roots are kept as given.
std::string InstalledFolder(FileSystem& fs, const std::string& parent, std::string_view name);

// new root + "/system/ghosts", where every converted ghost goes.
std::string NewGhostFolder(FileSystem& fs, const std::string& newRoot);

}  // namespace korvane
