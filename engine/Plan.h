#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GhostSets.h"
#include "platform/FileSystem.h"
#include "platform/SafeMove.h"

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
  kNotAFile,              // a link, a folder, a device...: only regular files are ghosts
  kNoTitle,               // a name that is all extension
  kFolderLocked,          // its old folder cannot be changed: it could not leave it
  kFolderReadOnlyVolume,  // its old folder is on a read-only volume
  kFolderImmutable,       // its old folder is immutable
  kFolderAppendOnly,      // its old folder lets nothing leave it
  kImmutable,             // it is immutable: it may not be removed from its folder
  kAppendOnly,            // it may only grow: it may not be removed from its folder
  kStickyFolder,          // its old folder is sticky, and neither it nor the folder is this user's
  kNameNotKept,           // the system's name for it has no exact form in the program's text
};

// The passes of a run, one per kind of each ghost set, in the tables' order.
using Passes = std::array<PassPlan, kPassCount>;

// The passes: the ghosts' .grec then .boo_01 files, of the Ral set then of the SIB set.
Passes PlanPasses(FileSystem& fs, const std::string& oldRoot);
// The folders a run works in, each once: the new ghost folder, then the old ones in the passes'
// order.
std::vector<std::string> FoldersOfRun(const std::string& destination, const Passes& passes);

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
  bool completes = false;    // its new name holds its conversion, landed by a run cut short
  bool rewritten = false;    // a .grec whose first word is rewritten
  bool noFirstWord = false;  // a .grec moved as it is: its text has no first word to tag
  std::string wordBefore;    // the first word, before and after (shortened when long)
  std::string wordAfter;
  // The file has other names too (hard links): they stay where they are, with the bytes it holds
  // now, apart from the ghost from then on.
  bool otherNames = false;

  bool Moves() const { return refused == kSuccess && unmovable == Unmovable::kNo; }
};

// The names a pass found in its folder, each once, in the order found: a ghost's paths are made
// from them as it is planned, so that a plan of many ghosts holds little more than their names.
class FoundNames {
 public:
  // One more name found in the folder, as a search hands it over (inexact: it only shows the
  // system's name): every name of a pass comes from one folder.
  void Keep(std::string_view folder, std::string_view name, bool inexact);
  // Forgets every name: a search that failed found none that can be trusted.
  void Drop();
  std::size_t Size() const { return size_; }
  // Whether a name starts at offset; the first starts at 0.
  bool HasNameAt(std::size_t offset) const { return offset < names_.size(); }
  // Whether the name that starts at offset only shows the system's.
  bool InexactAt(std::size_t offset) const;
  // The name that starts at offset, which then moves on to the next.
  std::string_view NextName(std::size_t& offset) const;
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  std::string names_;                 // each ended by a NUL, which no name holds
  std::vector<std::size_t> inexact_;  // where the inexact names start, in order
  std::size_t size_ = 0;
};

// What a run does, found without changing anything: the passes' searches, then each ghost planned
// in turn (PlanNext), as a dry run shows it or just before a run's batch moves it.
struct ConversionPlan {
  std::string destination;  // the new installation's ghost folder
  Passes passes;
  std::array<FoundNames, kPassCount> found;  // the ghosts of each pass, to be planned in this order
  bool examine = false;                      // each .grec's text is read to know its first word
  // What the program recorded moving: a taken new name that they do not give to its ghost's move
  // is someone else's, whatever it holds. None: every taken name is.
  MoveRecords* records = nullptr;
  // Of the ghosts planned so far:
  PassCounts totals{};  // ghosts each pass moves
  bool errors = false;  // the run would report errors

  // Every ghost of the plan, planned or not.
  std::size_t Ghosts() const;
  // No ghost is left to plan.
  bool Done() const;

  // Where the walk through the found names stands.
  std::size_t pass = 0;
  std::size_t next = 0;      // where the pass's next name starts in its FoundNames
  bool started = false;      // the ghost folder was looked at, before the first ghost
  bool passStarted = false;  // the pass's old folder was looked at, before its first ghost
  Unmovable folderBlock = Unmovable::kNo;  // why no ghost can leave that folder
  EntryRules folderRules;                  // what the system's rules see of that folder
  bool namesIgnoreCase = false;   // the ghost folder takes names that differ in case for one
  bool destinationThere = false;  // the ghost folder exists (or is still to be made)
  // The hashes of the ghost folder's names as it tells names apart, sorted, listed once before
  // the first ghost is planned (listed): only a name whose hash is there is looked at.
  std::vector<std::size_t> taken;
  bool listed = false;
  // The hashes of the new names that more than one found ghost would take, sorted; of those, the
  // new names of the ghosts planned to move. Any other new name is taken by one ghost only.
  std::vector<std::size_t> shared;
  std::set<std::string> claimed;
};

// Searches every pass (from PlanPasses) for the ghosts to convert into the new installation's
// ghost folder (destination, from NewGhostFolder); the ghosts are planned after, one by one, by
// PlanNext. Every search is made before any ghost moves, so a ghost moved into a folder that a
// pass searches is never met again. With examine, each .grec's text is read when it is planned
// to know its first word; without, the run finds it as it moves.
ConversionPlan PlanConversion(FileSystem& fs, const Passes& passes, const std::string& destination,
                              bool examine);

// Plans the next ghost of the plan into ghost, in the order the run meets them: its new name and
// step, and every problem known before it moves. Two ghosts that would take one name are told
// apart here: the first moves, the second stays. False when no ghost is left.
bool PlanNext(FileSystem& fs, ConversionPlan& plan, PlannedGhost& ghost);

}  // namespace korvane
