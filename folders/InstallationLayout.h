#pragma once

#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace korvane {

// The installation's own folders (ghosts, ghosts_sib, system, system/ghosts) are found whatever
// the case of their names, as Windows finds them: the exact name first, then the first match in
// byte order. A folder that is not there keeps its name as written. Roots are kept as given.
std::string InstalledFolder(FileSystem& fs, const std::string& parent, std::string_view name);

// The new installation's folders: the one it is known by, and the one in it where every converted
// ghost goes (the old installation's ghost folders are the ghost sets').
inline constexpr const char* kSystemFolder = "system";
inline constexpr const char* kNewGhostFolder = "ghosts";

// new root + "/system/ghosts", where every converted ghost goes.
std::string NewGhostFolder(FileSystem& fs, const std::string& newRoot);
// The same, as written, before any folder of it is looked for.
std::string WrittenNewGhostFolder(const std::string& newRoot);

}  // namespace korvane
