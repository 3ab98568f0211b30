#include "engine/Census.h"

#include <vector>

namespace korvane {

std::int32_t CountFound(FileSystem& fs, const std::string& pattern) {
  std::vector<FoundFile> found;
  if (fs.Find(pattern, found) != kSuccess) return 0;
  return static_cast<std::int32_t>(found.size());
}

}  // namespace korvane
