#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/GhostSets.h"
#include "platform/FileSystem.h"

namespace korvane {

// One pass of a run, in the order a run makes them.
struct PassPlan {
  const GhostSet* set = nullptr;
  const char* extension = nullptr;   // ".grec" or ".boo_01"
  bool grec = false;                 // its ghosts get their first word rewritten
  std::string pattern;               // its search
  ErrorCode searchError = kSuccess;  // the search failed: its ghosts, if any, stay unseen
};

// Why the program itself leaves a ghost where it is, when the system has no word for it.
enum class Unmovable {
  kNo,
  kNotAFile,      // a link, a folder, a device...: only regular files are ghosts
  kNoTitle,       // a name that is all extension
  kFolderLocked,  // its old folder cannot be changed: it could not leave it
};

// The passes of a run, one per kind of each ghost set, in the tables' order.
using Passes = std::array<PassPlan, kPassCount>;

// The passes: the ghosts' .grec then .boo_01 files, of the Ral set then of the SIB set.
Passes PlanPasses(FileSystem& fs, const std::string& oldRoot);

// One ghost as the run will meet it.
struct PlannedGhost {
  std::size_t pass = 0;
  bool grec = false;  // of a .grec pass
  std::string from;
  std::string title;    // its name without its extension
  std::string newBase;  // its new name without its extension
  std::string to;
  // What it is, when the plan looked; a .grec to rewrite is looked at when the run opens it.
  std::optional<EntryStatus> source;
  // Known before anything moves:
  ErrorCode refused = kSuccess;  // why it stays where it is: a taken name, a name too long...
  Unmovable unmovable = Unmovable::kNo;  // or this, the program's own reason
  bool completes = false;                // its new name already holds exactly its conversion
  bool rewritten = false;                // a .grec whose first word is rewritten
  ErrorCode notEdited = kSuccess;        // a .grec moved as it is: why its text cannot be read
  bool noFirstWord = false;  // a .grec moved as it is: its text has no first word to tag
  std::string wordBefore;    // the first word, before and after (shortened when long)
  std::string wordAfter;

  bool Moves() const { return refused == kSuccess && unmovable == Unmovable::kNo; }
};

// What a run does, found without changing anything.
struct ConversionPlan {
  std::string destination;  // the new installation's ghost folder
  Passes passes;
  std::vector<PlannedGhost> ghosts;  // in the order the run meets them
  PassCounts totals{};               // ghosts each pass moves
  bool errors = false;               // the run would report errors

  // The names of the ghost folder, each as the system tells names apart, listed once when the
  // first ghost is planned (listed); and the new names of the ghosts planned to move.
  std::set<std::string> taken;
  bool listed = false;
  bool namesIgnoreCase = false;   // the ghost folder takes names that differ in case for one
  bool destinationThere = false;  // the ghost folder exists (or is still to be made)
  std::set<std::string> claimed;
};

// Plans the ghosts a pass found, after the ghosts already in the plan.
void PlanFound(FileSystem& fs, ConversionPlan& plan, std::size_t pass,
               const std::vector<FoundFile>& found, bool examine);

// Plans the conversion of the old installation's ghosts (the passes, from PlanPasses) into the
// new one's ghost folder (destination, from NewGhostFolder): the passes' searches,
// every ghost's new name and step, and every problem known before anything moves. Two ghosts
// that would take one name are told apart here: the first moves, the second stays. With examine,
// each .grec's text is read to know its first word; without, the run finds it as it moves.
ConversionPlan PlanConversion(FileSystem& fs, const Passes& passes, const std::string& destination,
                              bool examine);

}  // namespace korvane
