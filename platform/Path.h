#pragma once

#include <string>

namespace korvane {

// The separator of every path the program builds.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// The folder holding a path's last part (a file, a folder or a pattern): what comes before its
// last separator ('/' everywhere, '\' too on Windows), or "." when it has none. A root keeps its
// separator ("/", "C:\"), which alone makes it name the root.
std::string FolderOf(const std::string& path);

}  // namespace korvane
