#pragma once

#include <string>

namespace korvane::test {

// One old ghost: where it is and where it goes, its bytes before and after conversion.
struct Ghost {
  std::string oldPath;
  std::string newPath;
  std::string bytes;
  std::string converted;
};

}  // namespace korvane::test
