#include "bench/common/ScratchFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

namespace korvane::bench {

ScratchFolder::ScratchFolder(const std::string& parent) {
  std::filesystem::create_directories(parent);
  std::string pattern = parent + "/korvane-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace korvane::bench
