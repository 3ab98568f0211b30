#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/FileSystem.h"

namespace korvane {

// Calls `visit` for every entry of a folder but "." and "..", in the file system's order. A folder
// that is not there, or a path through a file, is an empty listing; any other failure, even one
// after some entries, gives its code.
ErrorCode ListFolder(const std::string& folder,
                     const std::function<void(const WIN32_FIND_DATAW&)>& visit);

}  // namespace korvane
