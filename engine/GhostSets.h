#pragma once

namespace korvane {

// The two groups of old ghosts, each a folder under the old root and a tag.
struct GhostSet {
  const char* folder;      // under the old root
  const char* tag;         // inserted into converted names and first words
  const char* censusName;  // in the census lines
  const char* runName;     // in the run totals
};

inline constexpr GhostSet kRalSet{"ghosts", "ral", "Ral", "Ral"};
inline constexpr GhostSet kSibSet{"ghosts_sib", "sib", "SIB", "Sib"};

}  // namespace korvane
