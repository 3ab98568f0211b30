#pragma once

#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace korvane {

// The root followed directly by a suffix written with '/', in the system's separator. Roots are
// never normalised: a root ending in a separator gives a doubled one.
inline std::string Under(const std::string& root, std::string_view suffix) {
  std::string path = root;
  for (char c : suffix) path.push_back(c == '/' ? kSeparator : c);
  return path;
}

}  // namespace korvane
