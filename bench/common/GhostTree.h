#pragma once

#include <string>

namespace korvane::bench {

// An old installation (ghosts, ghosts_sib) and a new one (system) side by side.
struct GhostTree {
  std::string oldRoot;
  std::string newRoot;
  int grecCount = 0;  // in both ghost sets together
  int booCount = 0;
};

// Writes an installation of `ghosts` old ghosts under `folder` (which must exist): half .grec of
// about 200 bytes (a first word, spaces, CR LF lines), half .boo_01, spread over both sets.
GhostTree MakeGhostTree(const std::string& folder, int ghosts);

}  // namespace korvane::bench
