#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/RunEvents.h"

namespace korvane::test {

// One event a run told its listeners, as data.
struct RunEvent {
  enum class Kind {
    kPreparationFailed,
    kRunStarted,
    kPassStarted,
    kSearchFailed,
    kGhostMoved,
    kGhostFailed,
    kGhostKeptBoth,
    kRunStopped,
    kPassEnded,
    kBatchDone,
    kRunEnded
  };
  Kind kind = Kind::kRunStarted;
  // The ghost's old path; the pass's search; the folder that could not be made ready; the
  // journal or the folder that stopped the run.
  std::string from;
  std::string to;                        // the ghost's new path
  std::size_t pass = 0;                  // of a ghost's or an ended pass's event
  RewrittenMove how;                     // of a moved ghost
  ErrorCode code;                        // of a failed ghost or search, or of a stop
  Unmovable unmovable = Unmovable::kNo;  // of a failed ghost: the program's own reason
  std::string reason;                    // of a folder not made ready: the system's text
  RunStop::Why why = RunStop::Why::kJournal;
  std::int32_t moved = 0;      // of an ended pass
  std::size_t ghostsDone = 0;  // of a finished batch
  RunResult result;            // of the run's end
};

inline void PrintTo(const RunEvent& event, std::ostream* out) {
  static const char* const kNames[] = {
      "PreparationFailed", "RunStarted", "PassStarted", "SearchFailed", "GhostMoved", "GhostFailed",
      "GhostKeptBoth",     "RunStopped", "PassEnded",   "BatchDone",    "RunEnded"};
  *out << kNames[static_cast<int>(event.kind)] << "(" << event.from;
  if (!event.to.empty()) *out << " -> " << event.to;
  if (event.code) *out << ", " << event.code;
  if (event.how.content != RewrittenMove::Content::kRewritten)
    *out << ", not rewritten: " << event.how.reason;
  *out << ")";
}

// Records every event of the runs it listens to, in order.
class RecordingRunEvents : public RunEvents {
 public:
  using Kind = RunEvent::Kind;

  void PreparationFailed(const std::string& folder, const std::string& reason) override {
    RunEvent& event = Add(Kind::kPreparationFailed, folder);
    event.reason = reason;
  }
  void RunStarted(const ConversionPlan&) override { Add(Kind::kRunStarted, {}); }
  void PassStarted(const PassPlan& pass) override { AddPass(Kind::kPassStarted, pass); }
  void SearchFailed(const PassPlan& pass, ErrorCode code) override {
    AddPass(Kind::kSearchFailed, pass).code = code;
  }
  void GhostMoved(const PlannedGhost& ghost, const RewrittenMove& how) override {
    AddGhost(Kind::kGhostMoved, ghost).how = how;
  }
  void GhostFailed(const PlannedGhost& ghost, ErrorCode code) override {
    RunEvent& event = AddGhost(Kind::kGhostFailed, ghost);
    event.code = code;
    event.unmovable = ghost.unmovable;
  }
  void GhostKeptBoth(const PlannedGhost& ghost) override { AddGhost(Kind::kGhostKeptBoth, ghost); }
  void RunStopped(const RunStop& stop) override {
    RunEvent& event = Add(Kind::kRunStopped, stop.path);
    event.why = stop.why;
    event.code = stop.code;
  }
  void PassEnded(const PassPlan& pass, std::size_t index, std::int32_t moved) override {
    RunEvent& event = AddPass(Kind::kPassEnded, pass);
    event.pass = index;
    event.moved = moved;
  }
  void BatchDone(std::size_t ghostsDone) override {
    Add(Kind::kBatchDone, {}).ghostsDone = ghostsDone;
    if (afterBatch) afterBatch(ghostsDone);
  }
  void RunEnded(const RunResult& result) override { Add(Kind::kRunEnded, {}).result = result; }

  // The events of one kind, in order.
  std::vector<RunEvent> Of(Kind kind) const {
    std::vector<RunEvent> found;
    for (const RunEvent& event : events)
      if (event.kind == kind) found.push_back(event);
    return found;
  }
  // The events about single ghosts (moved, failed, kept both), in order.
  std::vector<RunEvent> Ghosts() const {
    std::vector<RunEvent> found;
    for (const RunEvent& event : events)
      if (event.kind == Kind::kGhostMoved || event.kind == Kind::kGhostFailed ||
          event.kind == Kind::kGhostKeptBoth)
        found.push_back(event);
    return found;
  }
  // The first event of one kind about a path (a ghost's old path, a search, a folder); null when
  // there is none.
  const RunEvent* About(Kind kind, const std::string& from) const {
    for (const RunEvent& event : events)
      if (event.kind == kind && event.from == from) return &event;
    return nullptr;
  }
  // The old paths of the events of one kind, in order.
  std::vector<std::string> From(Kind kind) const {
    std::vector<std::string> paths;
    for (const RunEvent& event : Of(kind)) paths.push_back(event.from);
    return paths;
  }

  // The events that tell of a problem (a failure, both names kept, a text not rewritten, a stop),
  // one a line: empty when there is none.
  std::string Problems() const {
    std::string problems;
    for (const RunEvent& event : events) {
      const bool problem = event.kind == Kind::kPreparationFailed ||
                           event.kind == Kind::kSearchFailed || event.kind == Kind::kGhostFailed ||
                           event.kind == Kind::kGhostKeptBoth || event.kind == Kind::kRunStopped ||
                           (event.kind == Kind::kGhostMoved &&
                            event.how.content != RewrittenMove::Content::kRewritten);
      if (problem) problems += testing::PrintToString(event) + "\n";
    }
    return problems;
  }

  std::vector<RunEvent> events;
  // Told of each finished batch, with the ghosts done so far: a test's chance to meddle between
  // two batches.
  std::function<void(std::size_t ghostsDone)> afterBatch;

 private:
  RunEvent& Add(Kind kind, std::string from) {
    RunEvent& event = events.emplace_back();
    event.kind = kind;
    event.from = std::move(from);
    return event;
  }
  RunEvent& AddPass(Kind kind, const PassPlan& pass) { return Add(kind, pass.pattern); }
  RunEvent& AddGhost(Kind kind, const PlannedGhost& ghost) {
    RunEvent& event = Add(kind, ghost.from);
    event.to = ghost.to;
    event.pass = ghost.pass;
    return event;
  }
};

}  // namespace korvane::test
