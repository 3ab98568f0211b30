#include "platform/Path.h"

namespace korvane {

namespace {
// Windows takes '/' for a separator as well, and a user may type it in a folder.
bool IsSeparator(char c) { return c == kSeparator || (kSeparator == '\\' && c == '/'); }

// Where the path's last separator is; npos when it has none. Asked of every path a run moves.
std::size_t LastSeparator(std::string_view path) {
  for (std::size_t at = path.size(); at-- > 0;)
    if (IsSeparator(path[at])) return at;
  return std::string_view::npos;
}
}  // namespace

std::string FolderOf(const std::string& path) { return std::string(FolderPartOf(path)); }

std::string_view FolderPartOf(std::string_view path) {
  const std::size_t separator = LastSeparator(path);
  if (separator == std::string_view::npos) return ".";
  const bool root = separator == 0 || (kSeparator == '\\' && path[separator - 1] == ':');
  return path.substr(0, root ? separator + 1 : separator);
}

std::string_view NameOf(std::string_view path) {
  const std::size_t separator = LastSeparator(path);
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::optional<std::string_view> PathBelow(std::string_view root, std::string_view path) {
  if (root.empty() || !path.starts_with(root)) return std::nullopt;
  path.remove_prefix(root.size());
  // "/a" is not below "/a" nor is "/ab/c" below "/a".
  if (!IsSeparator(root.back()) && (path.empty() || !IsSeparator(path.front())))
    return std::nullopt;
  while (!path.empty() && IsSeparator(path.front())) path.remove_prefix(1);
  if (path.empty()) return std::nullopt;
  return path;
}

bool IsAbsolute(std::string_view path) {
  if (!path.empty() && IsSeparator(path.front())) return true;
  return kSeparator == '\\' && path.size() > 2 && path[1] == ':' && IsSeparator(path[2]);
}

std::string JoinPath(std::string_view root, std::string_view name) {
  std::string path;
  path.reserve(root.size() + 1 + name.size());
  path += root;
  if (!path.empty() && !IsSeparator(path.back())) path += kSeparator;
  return path += name;
}

}  // namespace korvane
