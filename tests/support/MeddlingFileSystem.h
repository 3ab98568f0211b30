#pragma once

#include <cerrno>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FaultInjectingFileSystem.h"

namespace korvane::test {

// Passes every call on (failing those it is told to), and once a batch's copies are written, but
// before they get their names, does what it is told: a game or a sync tool writing a ghost, or a
// folder swapped, at the worst moment. A folder it is told of cannot be changed, as on a volume
// mounted read-only.
class MeddlingFileSystem : public FaultInjectingFileSystem {
 public:
  using FaultInjectingFileSystem::FaultInjectingFileSystem;

  ErrorCode FlushCopies(const std::vector<NewCopy*>& copies) override {
    if (during) std::exchange(during, {})();
    return FaultInjectingFileSystem::FlushCopies(copies);
  }

  ErrorCode CanChange(const std::string& folder) override {
    if (folder == unchangeable) return ErrorCode::FromSystem(EROFS);
    return FaultInjectingFileSystem::CanChange(folder);
  }

  std::function<void()> during;
  std::string unchangeable;
};

}  // namespace korvane::test
