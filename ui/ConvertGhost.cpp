/*
 * Converts a single ghost through the same executor as a full run, by building a plan that holds
 * just that file. ConvertGrec and ConvertBoo choose the kind, and the result is read from the
 * moved count of the matching pass. EditGrec goes straight to the file system with a first-word
 * rewrite.
 */
#include <utility>
#include <vector>

#include "engine/Executor.h"
#include "engine/FirstWord.h"
#include "engine/Plan.h"
#include "folders/InstallationLayout.h"
#include "platform/Path.h"
#include "ui/ConsoleLog.h"
#include "ui/Converter.h"

namespace korvane {

namespace {
// The console lines of single ghosts, without the totals of passes.
class GhostLines : public RunEvents {
 public:
  // PassEnded is not forwarded: ConsoleLog would look up the sets it collects in RunStarted, and
  // here that is not passed on either.
  explicit GhostLines(ConsoleLog& log) : log_(log) {}
  void GhostMoved(const PlannedGhost& ghost, const RewrittenMove& how) override {
    log_.GhostMoved(ghost, how);
  }
  void GhostFailed(const PlannedGhost& ghost, ErrorCode code) override {
    log_.GhostFailed(ghost, code);
  }
  void GhostKeptBoth(const PlannedGhost& ghost) override { log_.GhostKeptBoth(ghost); }

 private:
  ConsoleLog& log_;
};
}  // namespace

RewrittenMove Converter::EditGrec(const std::string& from, const std::string& to,
                                  const std::string& tag) {
  FirstWordRewrite rewrite(tag);
  return fs_.MoveRewritten(from, to, rewrite);
}

bool Converter::ConvertGhost(const FoundFile& found, const std::string& tag, bool grec) {
  // A plan of this one ghost, as the pass of its kind would make it.
  const GhostSet set{"", tag.c_str(), "", ""};
  ConversionPlan plan;
  plan.destination = NewGhostFolder(fs_, state.newRoot);
  const std::size_t pass = grec ? 0 : 1;
  // The pass points at the local set, which in turn points into the tag, so both must outlive the
  // CarryOut call below.
  plan.passes[pass] = {&set, grec ? ".grec" : ".boo_01", grec, {}, kSuccess};
  plan.found[pass].Keep(FolderOf(found.path), NameOf(found.path), found.inexact);
  ConsoleLog log(state);
  GhostLines lines(log);
  std::vector<RunEvents*> listeners = {&lines};
  listeners.insert(listeners.end(), listeners_.begin(), listeners_.end());
  // The plan holds one file in this pass, so a count of 1 means it was moved and 0 that it stayed.
  return CarryOut(fs_, std::move(plan), nullptr, listeners).moved[pass] == 1;
}

bool Converter::ConvertGrec(const FoundFile& found, const std::string& tag) {
  return ConvertGhost(found, tag, true);
}

bool Converter::ConvertBoo(const FoundFile& found, const std::string& tag) {
  return ConvertGhost(found, tag, false);
}

}  // namespace korvane
