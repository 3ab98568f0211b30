#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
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

// A build of the tests adds a set of its own, to show that this table alone makes a set: its
// passes, totals, journal and undo.
#ifdef KORVANE_TEST_GHOST_SET
inline constexpr GhostSet kTestSet{"ghosts_tst", "tst", "Tst", "Tst"};
#endif

// Every ghost set, in the order of the passes.
inline constexpr const GhostSet* kGhostSets[] = {&kRalSet, &kSibSet,
#ifdef KORVANE_TEST_GHOST_SET
                                                 &kTestSet
#endif
};

// The kinds of ghost file each set holds, in the order of a set's passes.
struct GhostKind {
  const char* extension;
  bool grec;  // its first word is rewritten
};
inline constexpr GhostKind kGhostKinds[] = {{".grec", true}, {".boo_01", false}};

// A run makes one pass per kind of each set.
inline constexpr std::size_t kPassCount = std::size(kGhostSets) * std::size(kGhostKinds);
// A number per pass, in the order of the passes.
using PassCounts = std::array<std::int32_t, kPassCount>;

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
