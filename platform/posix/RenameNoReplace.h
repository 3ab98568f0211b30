#pragma once

#include <string>

#include "platform/FileSystem.h"

namespace korvane {

// Gives a file or folder a new name on its volume, never replacing an existing entry (EEXIST).
// Where the file system cannot refuse a replacement by itself, a hard link does, and where it has
// no hard links either, the new name is first claimed with an exclusive create, so that two
// programs moving into one folder at once can never replace each other's files.
ErrorCode RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace korvane
