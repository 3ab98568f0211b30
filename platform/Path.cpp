#include "platform/Path.h"

namespace korvane {

std::string FolderOf(const std::string& path) {
  // Windows takes '/' for a separator as well, and a user may type it in a folder.
  const std::size_t separator = path.find_last_of(kSeparator == '/' ? "/" : "\\/");
  if (separator == std::string::npos) return ".";
  const bool root = separator == 0 || (kSeparator == '\\' && path[separator - 1] == ':');
  return path.substr(0, root ? separator + 1 : separator);
}

}  // namespace korvane
