#include "engine/Plan.h"

#include <exception>
#include <set>

#include "engine/FirstWord.h"
#include "engine/TagInsertion.h"
#include "folders/InstallationLayout.h"
#include "platform/ExceptionCode.h"
#include "platform/Path.h"
#include "platform/SafeMove.h"

namespace korvane {

namespace {

bool Missing(ErrorCode code) { return code == kNotFound || code == kPathNotFound; }

// How the new ghost folder tells names apart: two ghosts whose new names it takes for one cannot
// both move.
std::string NameKey(std::string name, bool ignoreCase) {
  if (ignoreCase)
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// A .grec's text, read as the run reads it: its first word before and after, or why it moves
// as it is.
void ExamineText(FileSystem& fs, PlannedGhost& ghost, FirstWordRewrite& rewrite) {
  ContentRewrite::Verdict verdict = ContentRewrite::Verdict::kKeep;
  if (const ErrorCode code = fs.Inspect(ghost.from, rewrite, verdict)) {
    ghost.notEdited = code;
    return;
  }
  if (verdict != ContentRewrite::Verdict::kRewrite) {
    ghost.noFirstWord = true;
    return;
  }
  ghost.rewritten = true;
  ShownWords(rewrite, ghost.wordBefore, ghost.wordAfter);
}

// What a move into the ghost's new name meets there: code and existing, from looking at it.
void CheckNewName(FileSystem& fs, PlannedGhost& ghost, ErrorCode code, const EntryStatus& existing,
                  FirstWordRewrite* rewrite) {
  if (code != kSuccess) {
    ghost.refused = code;
    return;
  }
  EntryStatus source;
  if (ghost.source) {
    source = *ghost.source;
  } else if (const ErrorCode looked = fs.Status(ghost.from, source)) {
    ghost.refused = looked;
    return;
  }
  bool same = false;
  const ErrorCode compared = HoldsTheMove(fs, ghost.from, source, ghost.to, existing,
                                          ghost.rewritten ? rewrite : nullptr, same);
  if (compared != kSuccess)
    ghost.refused = compared;
  else if (!same)
    ghost.refused = kFileExists;
  else
    ghost.completes = true;
}

// Longer names are refused by some systems whatever the folder holds: the system is asked.
constexpr std::size_t kLongestPlainName = 255;

// A name longer than this may be too long for the new ghost folder's volume.
bool MayBeTooLong(const std::string& to) {
  return to.size() - to.rfind(kSeparator) > kLongestPlainName;
}

// Looks at a ghost and its new name before anything moves.
void LookAt(FileSystem& fs, const PassPlan& pass, PlannedGhost& ghost, bool examine,
            ConversionPlan& plan) {
  if (ghost.title.empty()) {
    ghost.unmovable = Unmovable::kNoTitle;
    return;
  }
  // A dry run looks at each ghost now; a run, as its batch moves it.
  if (examine) {
    EntryStatus source;
    if (const ErrorCode code = fs.Status(ghost.from, source)) {
      ghost.refused = code;
      return;
    }
    ghost.source = source;
    if (source.kind != EntryStatus::Kind::kFile) {
      ghost.unmovable = Unmovable::kNotAFile;
      return;
    }
  }
  const std::string key =
      NameKey(ghost.to.substr(ghost.to.rfind(kSeparator) + 1), plan.namesIgnoreCase);
  // Taken by a ghost planned before this one: the first moves, the others stay.
  if (plan.claimed.contains(key)) {
    ghost.refused = kFileExists;
    return;
  }
  EntryStatus existing;
  ErrorCode looked = kNotFound;
  if (!plan.listed || plan.taken.contains(key) || MayBeTooLong(ghost.to))
    looked = fs.Status(ghost.to, existing);
  // A ghost folder still to be made is on its parent's volume, which is asked instead.
  if (Missing(looked) && MayBeTooLong(ghost.to) && !plan.destinationThere &&
      fs.Status(
          JoinPath(FolderOf(plan.destination), ghost.to.substr(ghost.to.rfind(kSeparator) + 1)),
          existing) == kNameTooLong)
    looked = kNameTooLong;
  const bool there = !Missing(looked);
  FirstWordRewrite rewrite(pass.set->tag);
  // The text is read to know the first word, and whenever the new name is taken, since it may
  // hold this very conversion.
  if (pass.grec && (examine || there)) ExamineText(fs, ghost, rewrite);
  if (there) CheckNewName(fs, ghost, looked, existing, &rewrite);
  if (ghost.Moves()) plan.claimed.insert(key);
}

}  // namespace

Passes PlanPasses(FileSystem& fs, const std::string& oldRoot) {
  Passes passes;
  std::size_t next = 0;
  for (const GhostSet* set : kGhostSets)
    for (const GhostKind& kind : kGhostKinds)
      passes[next++] = {set, kind.extension, kind.grec, {}, kSuccess};
  for (PassPlan& pass : passes) {
    // Until the ghost folder is found, the pattern is the one written with its name.
    pass.pattern = oldRoot + kSeparator + pass.set->folder + kSeparator + "*" + pass.extension;
    try {
      pass.pattern = GhostPattern(fs, oldRoot, *pass.set, pass.extension);
    } catch (const std::exception& failure) {
      pass.searchError = ExceptionCode(failure);
    }
  }
  return passes;
}

void PlanFound(FileSystem& fs, ConversionPlan& plan, std::size_t pass,
               const std::vector<FoundFile>& found, bool examine) {
  const PassPlan& passPlan = plan.passes[pass];
  if (!plan.listed) {
    // Asked of the volume, not of the system: exFAT, FAT and folders marked so fold case on
    // Linux too. Unknown counts as folding, which never takes one name for two.
    plan.namesIgnoreCase = true;
    fs.NamesIgnoreCase(plan.destination, plan.namesIgnoreCase);
    // One listing instead of a look at each new name; without it, each name is looked at.
    plan.listed = true;
    try {
      std::vector<FoundFile> entries;
      if (fs.Find(plan.destination + kSeparator + "*", entries) != kSuccess) plan.listed = false;
      for (const FoundFile& entry : entries)
        plan.taken.insert(
            NameKey(entry.path.substr(entry.path.rfind(kSeparator) + 1), plan.namesIgnoreCase));
    } catch (const std::exception&) {
      plan.listed = false;
    }
  }
  EntryStatus destination;
  plan.destinationThere = fs.Status(plan.destination, destination) == kSuccess;
  // A ghost leaves its old folder only if the folder can be changed.
  const bool locked = !found.empty() && fs.CanChange(FolderOf(passPlan.pattern)) != kSuccess;
  const std::string tag = passPlan.set->tag;
  for (const FoundFile& file : found) {
    PlannedGhost ghost;
    ghost.pass = pass;
    ghost.grec = passPlan.grec;
    ghost.from = file.path;
    ghost.title = file.title;
    ghost.newBase = passPlan.grec ? file.title + "_tv_" + tag : InsertTag(file.title, tag);
    ghost.to = plan.destination + kSeparator + ghost.newBase + passPlan.extension;
    try {
      if (locked)
        ghost.unmovable = Unmovable::kFolderLocked;
      else
        LookAt(fs, passPlan, ghost, examine, plan);
    } catch (const std::exception& failure) {
      ghost.refused = ExceptionCode(failure);
    }
    if (ghost.Moves()) ++plan.totals[pass];
    if (!ghost.Moves() || ghost.notEdited != kSuccess || ghost.noFirstWord) plan.errors = true;
    plan.ghosts.push_back(std::move(ghost));
  }
}

ConversionPlan PlanConversion(FileSystem& fs, const Passes& passes, const std::string& destination,
                              bool examine) {
  ConversionPlan plan;
  plan.destination = destination;
  plan.passes = passes;
  // Each ghost is looked at in one of a few folders.
  const std::unique_ptr<FolderHold> hold = fs.HoldFolders();
  // Every search is made before anything moves, so a ghost moved into a folder that a pass
  // searches is never met again.
  for (std::size_t pass = 0; pass < plan.passes.size(); ++pass) {
    PassPlan& passPlan = plan.passes[pass];
    std::vector<FoundFile> found;
    try {
      if (passPlan.searchError == kSuccess) passPlan.searchError = fs.Find(passPlan.pattern, found);
    } catch (const std::exception& failure) {
      passPlan.searchError = ExceptionCode(failure);
    }
    // A folder that cannot be read may still hold ghosts: the old folders must not be declared
    // safe to delete.
    if (passPlan.searchError != kSuccess) {
      plan.errors = true;
      continue;
    }
    PlanFound(fs, plan, pass, found, examine);
  }
  return plan;
}

}  // namespace korvane
