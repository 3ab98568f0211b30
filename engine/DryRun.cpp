/*
 * Predicts a conversion by running its four searches and working out each ghost's new path,
 * rewritten word and likely problem. Each pass adds its ghosts to one plan, and the totals and
 * error flag gathered on the way make the closing summary. Folders and ghosts are only looked at,
 * so a missing destination stays missing.
 */
#include "engine/DryRun.h"

#include <memory>

#include "engine/FirstWord.h"
#include "engine/GhostSets.h"
#include "engine/RunTexts.h"
#include "engine/TagInsertion.h"
#include "folders/InstallationLayout.h"

namespace korvane {

namespace {
// What a move into `to` would meet there.
std::string DestinationProblem(FileSystem& fs, const std::string& to) {
  // Success here means that the name exists already; errors other than a too long name count as no
  // problem.
  const ErrorCode code = fs.EntryExists(to);
  if (code == kSuccess) return "destination taken";
  if (code == kNameTooLong) return "name too long";
  return {};
}

void PlanGrec(FileSystem& fs, PlannedGhost& ghost, const std::string& tag) {
  FirstWordRewrite rewrite(tag);
  ContentRewrite::Verdict verdict = ContentRewrite::Verdict::kKeep;
  const ErrorCode code = fs.Inspect(ghost.from, rewrite, verdict);
  if (code != kSuccess) {
    // The cut takes the last two characters of the whole message; the prefix keeps the size above
    // two. The ghost still counts as moving, since only its text would stay as it was.
    ghost.problem = "not edited: " + fs.ErrorText(code);
    ghost.problem.resize(ghost.problem.size() - 2);
  } else if (verdict != ContentRewrite::Verdict::kRewrite) {
    ghost.problem = "no first word to tag";
  } else {
    ghost.rewritten = true;
    ghost.wordBefore = rewrite.Word();
    ghost.wordAfter = ghost.wordBefore;
    const std::size_t at = static_cast<std::size_t>(rewrite.InsertAt());
    // An insertion point past the word's end would make insert throw, so the word is then shown
    // unchanged.
    if (at <= ghost.wordAfter.size()) ghost.wordAfter.insert(at, rewrite.Insertion());
  }
}
}  // namespace

ConversionPlan PlanConversion(FileSystem& fs, const std::string& oldRoot,
                              const std::string& newRoot) {
  ConversionPlan plan;
  const std::string destination = NewGhostFolder(fs, newRoot);
  std::unique_ptr<FolderLock> lock;
  // The lock is tried only on a folder that exists. Only kLockHeld blocks the plan; planning goes
  // on after any other failure.
  if (fs.EntryExists(destination) == kSuccess && fs.LockFolder(destination, lock) == kLockHeld) {
    plan.locked = true;
    plan.problems.push_back("another run holds the lock of " + destination);
  }

  struct Pass {
    const GhostSet& set;
    const char* extension;
  };
  const Pass passes[] = {
      {kRalSet, ".grec"}, {kRalSet, ".boo_01"}, {kSibSet, ".grec"}, {kSibSet, ".boo_01"}};
  for (std::size_t pass = 0; pass < 4; ++pass) {
    const std::string pattern = GhostPattern(fs, oldRoot, passes[pass].set, passes[pass].extension);
    std::vector<FoundFile> matches;
    if (const ErrorCode code = fs.Find(pattern, matches)) {
      std::string text = fs.ErrorText(code);
      plan.problems.push_back(pattern + ": " + text.substr(0, text.size() - 2));
      plan.errors = true;
      // A failed search leaves this pass's total at 0, and the later passes are still planned.
      continue;
    }
    const bool grec = std::string(passes[pass].extension) == ".grec";
    for (const FoundFile& found : matches) {
      PlannedGhost ghost;
      ghost.from = found.path;
      // Title "abc" with tag "X" gives "abc_tv_X.grec"; a .boo_01 gets its tag through InsertTag
      // instead.
      ghost.to = destination + kSeparator +
                 (grec ? found.title + "_tv_" + passes[pass].set.tag + ".grec"
                       : InsertTag(found.title, passes[pass].set.tag) + ".boo_01");
      if (grec) PlanGrec(fs, ghost, passes[pass].set.tag);
      if (const std::string taken = DestinationProblem(fs, ghost.to); !taken.empty()) {
        // Replaces any text problem found by PlanGrec, because a ghost that stays has no text to
        // edit.
        ghost.problem = taken;
        ghost.moves = false;
      }
      if (plan.locked) ghost.moves = false;
      if (ghost.moves) ++plan.totals[pass];
      if (!ghost.problem.empty()) plan.errors = true;
      plan.ghosts.push_back(std::move(ghost));
    }
  }
  if (plan.locked) plan.totals = {};
  plan.summary =
      Summary(GrecTotal(kRalSet, plan.totals[0]), GrecTotal(kSibSet, plan.totals[2]), plan.errors);
  return plan;
}

}  // namespace korvane
