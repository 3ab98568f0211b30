#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Plan.h"
#include "platform/FileSystem.h"

namespace korvane {

// Why a run stopped before the end of its plan: the ghosts left stay where they are.
struct RunStop {
  enum class Why {
    kJournal,        // the journal could not be written: no ghost may move unrecorded
    kFolderChanged,  // a ghost folder is no longer the one the run started with
    kAsked           // the user asked it to stop: it stopped after its batch
  };
  Why why = Why::kJournal;
  std::string path;  // the journal's file, or the folder; empty when asked
  ErrorCode code = kSuccess;
};

// What a run did.
struct RunResult {
  PassCounts moved{};  // per pass
  bool errors = false;
};

// What a run tells as it carries out its plan, in the plan's order: the console text, a progress
// line, JSON lines and an exit status are each made from these.
class RunEvents {
 public:
  virtual ~RunEvents() = default;
  // A folder of the run could not be made ready (made, locked, cleared of what a cut run left):
  // the run goes on, its ghosts' moves failing on their own if they must. reason is the system's.
  virtual void PreparationFailed(const std::string& /*folder*/, const std::string& /*reason*/) {}
  virtual void RunStarted(const ConversionPlan& /*plan*/) {}
  virtual void PassStarted(const PassPlan& /*pass*/) {}
  // The pass's search failed: its ghosts stay unseen.
  virtual void SearchFailed(const PassPlan& /*pass*/, ErrorCode /*code*/) {}
  // Moved; how says whether its text was rewritten, kept, or could not be read.
  virtual void GhostMoved(const PlannedGhost& /*ghost*/, const RewrittenMove& /*how*/) {}
  // Stayed where it was, for code, or for the plan's own reason (ghost.unmovable).
  virtual void GhostFailed(const PlannedGhost& /*ghost*/, ErrorCode /*code*/) {}
  // Copied to its new name, but its old name changed meanwhile: both are kept.
  virtual void GhostKeptBoth(const PlannedGhost& /*ghost*/) {}
  // The run stopped before the rest of its plan.
  virtual void RunStopped(const RunStop& /*stop*/) {}
  // Asked between batches, from the run's thread: true stops the run there, every ghost whole.
  virtual bool StopRequested() { return false; }
  virtual void PassEnded(const PassPlan& /*pass*/, std::size_t /*index*/, std::int32_t /*moved*/) {}
  // A batch of moves is done: so many ghosts of the plan are behind.
  virtual void BatchDone(std::size_t /*ghostsDone*/) {}
  virtual void RunEnded(const RunResult& /*result*/) {}
};

}  // namespace korvane
