#pragma once

#include <optional>
#include <string>
#include <string_view>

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
// The same, seen in place: inside path (or the text "."), for a caller that only compares it.
std::string_view FolderPartOf(std::string_view path);

// A path's last part: what comes after its last separator (as FolderOf finds it), or the whole
// path when it has none.
std::string_view NameOf(std::string_view path);

// The part of path below root, without the separators between them ("/a/" and "/a//b/c" give
// "b/c"); nothing when path is not below root. A root typed with a separator at its end is the
// same root.
std::optional<std::string_view> PathBelow(std::string_view root, std::string_view path);

// Whether the path starts at a root ("/x", "C:\x", "\\server\share") rather than at the working
// folder.
bool IsAbsolute(std::string_view path);

// The path of name below root, with one separator between them.
std::string JoinPath(std::string_view root, std::string_view name);

}  // namespace korvane
