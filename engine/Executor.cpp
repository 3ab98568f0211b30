#include "engine/Executor.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/FirstWord.h"
#include "engine/RunFolders.h"

namespace korvane {

namespace {

// Tells every listener.
template <typename Call>
void Tell(const std::vector<RunEvents*>& listeners, Call call) {
  for (RunEvents* listener : listeners) call(*listener);
}

bool TextProblem(const RewrittenMove& how) {
  return how.content != RewrittenMove::Content::kRewritten;
}

}  // namespace

RunResult CarryOut(FileSystem& fs, ConversionPlan plan, BatchHook* hook,
                   const std::vector<RunEvents*>& listeners, BatchLimits limits) {
  RunResult result;
  std::size_t pass = 0;
  const auto startPass = [&](std::size_t index) {
    const PassPlan& started = plan.passes[index];
    Tell(listeners, [&](RunEvents& l) { l.PassStarted(started); });
    if (started.searchError != kSuccess) {
      result.errors = true;
      Tell(listeners, [&](RunEvents& l) { l.SearchFailed(started, started.searchError); });
    }
  };
  const auto endPassesBefore = [&](std::size_t next) {
    for (; pass < next; ++pass) {
      Tell(listeners,
           [&](RunEvents& l) { l.PassEnded(plan.passes[pass], pass, result.moved[pass]); });
      if (pass + 1 < plan.passes.size()) startPass(pass + 1);
    }
  };
  Tell(listeners, [&](RunEvents& l) { l.RunStarted(plan); });
  startPass(0);

  // The run's folders, held from now on: every batch reaches the same folders, and a path that
  // no longer leads to one of them stops the run.
  const std::vector<std::string> folders = FoldersOfRun(plan.destination, plan.passes);
  RunFolders run(fs, {folders.begin(), folders.end()});

  // The ghosts planned and not yet carried out: the next batch's, planned just before it moves.
  std::vector<PlannedGhost> planned;
  std::size_t done = 0;
  while (!planned.empty() || !plan.Done()) {
    if (std::optional<std::string> changed = run.Changed()) {
      result.errors = true;
      Tell(listeners, [&](RunEvents& l) {
        l.RunStopped({RunStop::Why::kFolderChanged, *changed, kSuccess});
      });
      break;
    }
    if (std::any_of(listeners.begin(), listeners.end(),
                    [](RunEvents* l) { return l->StopRequested(); })) {
      result.errors = true;
      Tell(listeners, [&](RunEvents& l) { l.RunStopped({RunStop::Why::kAsked, {}, kSuccess}); });
      break;
    }
    // One batch: the next ghosts of the plan, up to the limits; the batch itself stops where its
    // copies reach the limit of bytes. The ghosts that stay count apart, so that however many
    // the plan refuses, few are held at once.
    std::vector<MoveJob> jobs;
    std::deque<FirstWordRewrite> rewrites;
    std::vector<std::ptrdiff_t> job;
    std::size_t end = 0;
    for (; jobs.size() < limits.ghosts && end - jobs.size() < limits.ghosts; ++end) {
      if (end == planned.size() && !PlanNext(fs, plan, planned.emplace_back())) {
        planned.pop_back();
        break;
      }
      PlannedGhost& ghost = planned[end];
      if (!ghost.Moves()) {
        job.push_back(-1);
        continue;
      }
      job.push_back(static_cast<std::ptrdiff_t>(jobs.size()));
      MoveJob& move = jobs.emplace_back();
      // Lent to the batch, and given back before anyone is told of the ghost.
      move.from = std::move(ghost.from);
      move.to = std::move(ghost.to);
      move.onlyFiles = true;
      const PassPlan& ghostPass = plan.passes[ghost.pass];
      if (ghostPass.grec) move.rewrite = &rewrites.emplace_back(ghostPass.set->tag);
      // The ghost is looked at again as its batch moves it: what the journal records of it is
      // what it is then.
      move.nameFree = !ghost.completes;
    }
    const ErrorCode failed = MoveBatch(fs, jobs, hook, plan.records, limits.bytes);
    for (std::size_t at = 0; at < end; ++at)
      if (job[at] >= 0) {
        MoveJob& move = jobs[static_cast<std::size_t>(job[at])];
        planned[at].from = std::move(move.from);
        planned[at].to = std::move(move.to);
      }
    if (failed != kSuccess) {
      // No ghost of this batch moved, and none may move unrecorded after it.
      result.errors = true;
      const std::string where = hook != nullptr ? hook->Where() : std::string();
      Tell(listeners, [&](RunEvents& l) { l.RunStopped({RunStop::Why::kJournal, where, failed}); });
      break;
    }

    for (std::size_t at = 0; at < end; ++at) {
      const std::ptrdiff_t index = job[at];
      if (index >= 0 && jobs[static_cast<std::size_t>(index)].deferred) {
        end = at;
        break;
      }
      const PlannedGhost& ghost = planned[at];
      endPassesBefore(ghost.pass);
      const ErrorCode code =
          index < 0 ? ghost.refused : jobs[static_cast<std::size_t>(index)].result.move;
      if (index >= 0 && jobs[static_cast<std::size_t>(index)].notAFile) {
        // Found as its batch looked at it: told as the plan tells it.
        PlannedGhost found = ghost;
        found.unmovable = Unmovable::kNotAFile;
        result.errors = true;
        Tell(listeners, [&](RunEvents& l) { l.GhostFailed(found, code); });
        continue;
      }
      if (code != kSuccess || index < 0) {
        result.errors = true;
        Tell(listeners, [&](RunEvents& l) { l.GhostFailed(ghost, code); });
        continue;
      }
      const RewrittenMove& how = jobs[static_cast<std::size_t>(index)].result;
      if (how.bothKept) {
        result.errors = true;
        Tell(listeners, [&](RunEvents& l) { l.GhostKeptBoth(ghost); });
        continue;
      }
      ++result.moved[ghost.pass];
      if (ghost.grec && TextProblem(how)) result.errors = true;
      Tell(listeners, [&](RunEvents& l) { l.GhostMoved(ghost, how); });
    }
    planned.erase(planned.begin(), planned.begin() + static_cast<std::ptrdiff_t>(end));
    done += end;
    Tell(listeners, [&](RunEvents& l) { l.BatchDone(done); });
  }
  endPassesBefore(plan.passes.size());
  Tell(listeners, [&](RunEvents& l) { l.RunEnded(result); });
  return result;
}

}  // namespace korvane
