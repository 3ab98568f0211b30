/*
 * Reads the process's status afresh on each call, so the figure is that of the moment.
 */
#include "bench/common/ResidentMemory.h"

#include <fstream>
#include <string>

namespace korvane::bench {

long StatusKiB(std::string_view key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The colon keeps a key from matching a longer name; stol skips the blanks and stops before the
  // unit.
  while (std::getline(status, line))
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ':')
      return std::stol(line.substr(key.size() + 1));
  return 0;
}

}  // namespace korvane::bench
