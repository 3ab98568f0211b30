#include "engine/Plan.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <set>

#include "engine/FirstWord.h"
#include "engine/RunObstacles.h"
#include "engine/TagInsertion.h"
#include "folders/InstallationLayout.h"
#include "platform/Concat.h"
#include "platform/ExceptionCode.h"
#include "platform/FileTitle.h"
#include "platform/Path.h"
#include "platform/SafeMove.h"

namespace korvane {

namespace {

// How the new ghost folder tells names apart: two ghosts whose new names it takes for one cannot
// both move.
std::string NameKey(std::string name, bool ignoreCase) {
  if (ignoreCase)
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// A .grec's text, read as the run reads it: its first word before and after, why it moves as it
// is, or why it stays (a text that cannot be read waits for a later run).
void ExamineText(FileSystem& fs, PlannedGhost& ghost, FirstWordRewrite& rewrite) {
  ContentRewrite::Verdict verdict = ContentRewrite::Verdict::kKeep;
  if (const ErrorCode code = fs.Inspect(ghost.from, rewrite, verdict)) {
    ghost.refused = code;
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
                  FirstWordRewrite* rewrite, MoveRecords* records) {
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
                                          ghost.rewritten ? rewrite : nullptr, records, same);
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
bool MayBeTooLong(const std::string& to) { return NameOf(to).size() > kLongestPlainName; }

// The name a ghost of the pass takes, without its extension.
std::string NewBase(const PassPlan& pass, std::string_view title) {
  return pass.grec ? Concat({title, "_tv_", pass.set->tag}) : InsertTag(title, pass.set->tag);
}

std::size_t HashOf(const std::string& key) { return std::hash<std::string>{}(key); }

// Whether the sorted hashes hold the key's.
bool Holds(const std::vector<std::size_t>& hashes, const std::string& key) {
  return std::binary_search(hashes.begin(), hashes.end(), HashOf(key));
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
    ghost.otherNames = source.links > 1;
    ghost.unmovable = GhostBlock(fs, ghost.from, plan.folderRules);
    if (ghost.unmovable != Unmovable::kNo) return;
  }
  const std::string key = NameKey(ghost.newBase + pass.extension, plan.namesIgnoreCase);
  // Taken by a ghost planned before this one: the first moves, the others stay.
  const bool shared = Holds(plan.shared, key);
  if (shared && plan.claimed.contains(key)) {
    ghost.refused = kFileExists;
    return;
  }
  EntryStatus existing;
  ErrorCode looked = kNotFound;
  if (!plan.listed || Holds(plan.taken, key) || MayBeTooLong(ghost.to))
    looked = fs.Status(ghost.to, existing);
  // A ghost folder still to be made is on its parent's volume, which is asked instead.
  if (looked.Missing() && MayBeTooLong(ghost.to) && !plan.destinationThere &&
      fs.Status(JoinPath(FolderOf(plan.destination), NameOf(ghost.to)), existing) == kNameTooLong)
    looked = kNameTooLong;
  const bool there = !looked.Missing();
  FirstWordRewrite rewrite(pass.set->tag);
  // The text is read to know the first word, and whenever the new name is taken, since it may
  // hold this very conversion.
  if (pass.grec && (examine || there)) ExamineText(fs, ghost, rewrite);
  if (there) CheckNewName(fs, ghost, looked, existing, &rewrite, plan.records);
  if (shared && ghost.Moves()) plan.claimed.insert(key);
}

// Before the first ghost is planned: how the ghost folder tells names apart, the names it holds,
// and which new names more than one ghost would take.
void Start(FileSystem& fs, ConversionPlan& plan) {
  plan.started = true;
  // Asked of the volume, not of the system: exFAT, FAT and folders marked so fold case on
  // Linux too. Unknown counts as folding, which never takes one name for two.
  plan.namesIgnoreCase = true;
  fs.NamesIgnoreCase(plan.destination, plan.namesIgnoreCase);
  // One listing instead of a look at each new name; without it, each name is looked at. A name
  // whose hash is listed is looked at: the listing only spares the looks at the others.
  try {
    plan.listed =
        fs.FindEach(plan.destination + kSeparator + "*", [&plan](std::string_view,
                                                                 std::string_view name, bool) {
          plan.taken.push_back(HashOf(NameKey(std::string(name), plan.namesIgnoreCase)));
        }) == kSuccess;
  } catch (const std::exception&) {
    plan.listed = false;
  }
  if (!plan.listed) plan.taken = {};
  std::sort(plan.taken.begin(), plan.taken.end());
  // Only the new names that several ghosts share need to be remembered as they are claimed; a
  // hash shared by chance costs a name remembered, never a ghost refused.
  std::vector<std::size_t> hashes;
  hashes.reserve(plan.Ghosts());
  for (std::size_t pass = 0; pass < plan.passes.size(); ++pass)
    for (std::size_t offset = 0; plan.found[pass].HasNameAt(offset);)
      hashes.push_back(HashOf(NameKey(
          NewBase(plan.passes[pass], TitleOf(std::string(plan.found[pass].NextName(offset)))) +
              plan.passes[pass].extension,
          plan.namesIgnoreCase)));
  std::sort(hashes.begin(), hashes.end());
  for (std::size_t at = 1; at < hashes.size(); ++at)
    if (hashes[at] == hashes[at - 1] && (plan.shared.empty() || plan.shared.back() != hashes[at]))
      plan.shared.push_back(hashes[at]);
}

// Before the first ghost of a pass: its old folder, and the ghost folder, as they are now.
void StartPass(FileSystem& fs, ConversionPlan& plan) {
  plan.passStarted = true;
  EntryStatus destination;
  plan.destinationThere = fs.Status(plan.destination, destination) == kSuccess;
  // A ghost leaves its old folder only if the folder can be changed.
  plan.folderBlock = FolderBlock(fs, FolderOf(plan.passes[plan.pass].pattern), plan.folderRules);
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

std::vector<std::string> FoldersOfRun(const std::string& destination, const Passes& passes) {
  std::vector<std::string> folders = {destination};
  for (const PassPlan& pass : passes) {
    std::string folder = FolderOf(pass.pattern);
    // A set's passes follow one another.
    if (folder != folders.back()) folders.push_back(std::move(folder));
  }
  return folders;
}

void FoundNames::Keep(std::string_view folder, std::string_view name, bool inexact) {
  if (size_ == 0) folder_ = folder;
  if (inexact) inexact_.push_back(names_.size());
  names_.append(name);
  names_.push_back('\0');
  ++size_;
}

void FoundNames::Drop() { *this = {}; }

bool FoundNames::InexactAt(std::size_t offset) const {
  return std::binary_search(inexact_.begin(), inexact_.end(), offset);
}

std::string_view FoundNames::NextName(std::size_t& offset) const {
  const std::size_t end = names_.find('\0', offset);
  const std::string_view name = std::string_view(names_).substr(offset, end - offset);
  offset = end + 1;
  return name;
}

std::size_t ConversionPlan::Ghosts() const {
  std::size_t ghosts = 0;
  for (const FoundNames& names : found) ghosts += names.Size();
  return ghosts;
}

bool ConversionPlan::Done() const {
  for (std::size_t at = pass; at < found.size(); ++at)
    if (found[at].HasNameAt(at == pass ? next : 0)) return false;
  return true;
}

ConversionPlan PlanConversion(FileSystem& fs, const Passes& passes, const std::string& destination,
                              bool examine) {
  ConversionPlan plan;
  plan.destination = destination;
  plan.passes = passes;
  plan.examine = examine;
  for (std::size_t pass = 0; pass < plan.passes.size(); ++pass) {
    PassPlan& passPlan = plan.passes[pass];
    FoundNames& names = plan.found[pass];
    // Each name is kept as the search hands it over: a pass of many ghosts is never listed in
    // full beside its names.
    try {
      if (passPlan.searchError == kSuccess)
        passPlan.searchError = fs.FindEach(
            passPlan.pattern, [&names](std::string_view folder, std::string_view name,
                                       bool inexact) { names.Keep(folder, name, inexact); });
    } catch (const std::exception& failure) {
      passPlan.searchError = ExceptionCode(failure);
    }
    // A folder that cannot be read may still hold ghosts: the old folders must not be declared
    // safe to delete.
    if (passPlan.searchError != kSuccess) {
      names.Drop();
      plan.errors = true;
    }
  }
  return plan;
}

bool PlanNext(FileSystem& fs, ConversionPlan& plan, PlannedGhost& ghost) {
  for (; plan.pass < plan.found.size(); ++plan.pass, plan.next = 0, plan.passStarted = false) {
    const FoundNames& names = plan.found[plan.pass];
    if (!names.HasNameAt(plan.next)) continue;
    if (!plan.started) Start(fs, plan);
    if (!plan.passStarted) StartPass(fs, plan);
    const PassPlan& passPlan = plan.passes[plan.pass];
    const bool inexact = names.InexactAt(plan.next);
    const std::string name(names.NextName(plan.next));
    ghost = {};
    ghost.pass = plan.pass;
    ghost.grec = passPlan.grec;
    constexpr std::string_view kSeparatorText(&kSeparator, 1);
    ghost.from = Concat({names.Folder(), kSeparatorText, name});
    ghost.title = TitleOf(name);
    ghost.newBase = NewBase(passPlan, ghost.title);
    ghost.to = Concat({plan.destination, kSeparatorText, ghost.newBase, passPlan.extension});
    try {
      // A name the system does not give exactly would be moved, journaled and put back under
      // another name, or none.
      if (inexact)
        ghost.unmovable = Unmovable::kNameNotKept;
      else if (plan.folderBlock != Unmovable::kNo)
        ghost.unmovable = plan.folderBlock;
      else
        LookAt(fs, passPlan, ghost, plan.examine, plan);
    } catch (const std::exception& failure) {
      ghost.refused = ExceptionCode(failure);
    }
    if (ghost.Moves()) ++plan.totals[plan.pass];
    if (!ghost.Moves() || ghost.noFirstWord) plan.errors = true;
    return true;
  }
  return false;
}

}  // namespace korvane
