#include "engine/Census.h"

#include <string_view>

namespace korvane {

std::int32_t CountFound(FileSystem& fs, const std::string& pattern) {
  // Counted as found: a folder of many ghosts is never listed in full.
  std::int32_t count = 0;
  if (fs.FindEach(pattern, [&count](std::string_view, std::string_view, bool) { ++count; }) !=
      kSuccess)
    return 0;
  return count;
}

}  // namespace korvane
