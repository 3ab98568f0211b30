#include "engine/BatchLimits.h"

#include <algorithm>

namespace korvane {

namespace {
// Besides its copies, a batch opens a ghost's source while it writes its copy, the folders it
// holds and flushes, and the program's own files (a journal, locks, a window's): room for them.
constexpr std::uint64_t kOtherFiles = 16;
}  // namespace

BatchLimits BatchLimitsFor(FileSystem& fs) {
  BatchLimits limits;
  const std::uint64_t left = fs.FilesLeftToOpen();
  const std::uint64_t forCopies = left > kOtherFiles ? left - kOtherFiles : 0;
  limits.ghosts = static_cast<std::size_t>(
      std::clamp<std::uint64_t>(forCopies, 1, static_cast<std::uint64_t>(limits.ghosts)));
  return limits;
}

}  // namespace korvane
