#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace korvane {

// One ghost as a run would meet it.
struct PlannedGhost {
  std::string from;
  std::string to;
  bool rewritten = false;  // a .grec whose first word would be rewritten
  std::string wordBefore;  // and that word, before and after
  std::string wordAfter;
  bool moves = true;    // whether the run would move it (and count it)
  std::string problem;  // what the run would report about it; empty when nothing
};

// What a run would do, found without changing anything, not even the destination folder.
struct ConversionPlan {
  std::vector<PlannedGhost> ghosts;      // in the order the run would meet them
  std::vector<std::string> problems;     // problems of the run as a whole
  std::array<std::int32_t, 4> totals{};  // per pass, in run order
  bool errors = false;                   // the run would report errors
  bool locked = false;                   // another run holds the destination: nothing would move
  std::string summary;                   // the summary the run would end with
};

// Plans the conversion of the old installation's ghosts into the new one, pass by pass, with the
// names, searches and checks the run uses.
ConversionPlan PlanConversion(FileSystem& fs, const std::string& oldRoot,
                              const std::string& newRoot);

}  // namespace korvane
