#pragma once

#include <map>
#include <ostream>
#include <string>

namespace korvane::test {

// A file or folder under a folder: its bytes (none for a folder), permissions and modification
// time.
struct FileState {
  std::string bytes;
  unsigned mode = 0;
  long long modified = 0;
  bool operator==(const FileState&) const = default;
};
using Tree = std::map<std::string, FileState>;

void PrintTo(const FileState& state, std::ostream* out);

// Everything under root, by path relative to it; times left at 0 unless withTimes.
Tree Snapshot(const std::string& root, bool withTimes);

}  // namespace korvane::test
