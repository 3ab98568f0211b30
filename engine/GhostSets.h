#pragma once

#include <string>
#include <string_view>

#include "folders/InstallationLayout.h"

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

// Every ghost set, in the order of the passes.
inline constexpr const GhostSet* kGhostSets[] = {&kRalSet, &kSibSet};

// The search for one kind of ghost in a set: its folder under the old root + "/*" + extension.
inline std::string GhostPattern(FileSystem& fs, const std::string& oldRoot, const GhostSet& set,
                                std::string_view extension) {
  std::string pattern = InstalledFolder(fs, oldRoot, set.folder);
  pattern.push_back(kSeparator);
  pattern.push_back('*');
  pattern.append(extension);
  return pattern;
}

}  // namespace korvane
