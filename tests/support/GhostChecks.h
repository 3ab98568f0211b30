#pragma once

#include <string>
#include <vector>

#include "tests/support/GhostInstallation.h"

namespace korvane::test {

// Where a ghost may be after a run.
enum class Whole {
  kEitherPlace,   // untouched at its old place, converted at its new one, or both (a run cut short
                  // between making the new name and deleting the old one)
  kOnePlace,      // untouched at its old place or converted at its new one, never both (a run
                  // stopped between two batches)
  kNewPlaceOnly,  // converted at its new place, and gone from its old one
};

// One line per ghost that is not whole, saying where it is and what it holds instead.
std::vector<std::string> GhostProblems(const GhostInstallation& installation, Whole whole);

// One line per entry below the two roots, dot names included, that is none of the installation's
// folders, ghosts (under either name) or other files; and one per other file changed or gone.
std::vector<std::string> StrayEntries(const GhostInstallation& installation);

// What is wrong once an undo has finished: every ghost must be back at its old place with its
// old bytes and read-only state, and gone from its new one; one line per problem.
std::vector<std::string> NotBack(const GhostInstallation& installation,
                                 const std::vector<OldFile>& files);

// The summary advises deleting the old folders only when they hold no ghost; empty when so.
std::string SummaryProblem(const GhostInstallation& installation, const std::string& summary);

}  // namespace korvane::test
