/*
 * Claims a randomly named folder by creating it, and deletes the whole tree when the object goes.
 */
#include "bench/common/ScratchFolder.h"

#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/FileSystem.h"

namespace korvane::bench {

ScratchFolder::ScratchFolder(const std::string& parent) {
  std::filesystem::create_directories(parent);
  std::mt19937_64 generator{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate =
        parent + kSeparator + "korvane-bench-" + std::to_string(generator() % 1000000000);
    // False means that the name is already taken, so another is tried; other failures throw at
    // once.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a folder in " + parent);
}

ScratchFolder::~ScratchFolder() {
  // With an error code the removal reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace korvane::bench
