#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/Plan.h"
#include "engine/RunObstacles.h"
#include "platform/FileSystem.h"

namespace korvane {

// How a preview meets the locks of runs: it holds them while it looks, as a run would (a plan made
// while another run moves ghosts would not hold; but on Windows a lock is a file made in the
// folder, which changes the folder's time), or only looks whether another run holds one.
enum class PreviewLocks { kHold, kLook };

// How many of the ghosts that would not move as planned a preview keeps, for a box to show.
inline constexpr std::size_t kProblemsKept = 10;

// A folder the run could not work in, found before anything moves: the run would stop before
// its first ghost.
struct FolderProblem {
  enum class Kind {
    kSameFolder,     // folder is an old ghost folder that is the new one (other) itself
    kNoGhostFolder,  // the new ghost folder (folder) could not be written, or made in other
    kNoJournal,      // the journal could not be written in folder, or made in other
    kNoStateFolder,  // no folder for the journal is known: folder names what is not set
  };
  Kind kind = Kind::kSameFolder;
  std::string folder;
  std::string other;  // where the obstacle is, when not folder itself
  Obstacle obstacle = Obstacle::kNone;
  ErrorCode code = kSuccess;  // for kNotAllowed: the system's refusal
};

// A run's plan made as the run would make it. busy names the folder another run holds, when one
// does, or that could not be locked (lockError): then nothing would move, nor with a folder
// problem. The run's folders are asked as the user running the preview. No file is changed and no
// folder is made. Each ghost is told to planned as soon as it is planned, and only the first ghosts
// with a problem are kept: a preview of many ghosts holds no more than a run.
struct Preview {
  ConversionPlan plan;
  std::string busy;
  ErrorCode lockError =
      kSuccess;  // why busy could not be locked; kLockHeld when another run holds it
  std::size_t ghostProblems = 0;            // ghosts that would not move as planned
  std::vector<PlannedGhost> firstProblems;  // the first kProblemsKept of them
  std::vector<FolderProblem> folderProblems;

  // Nothing would move: the run would stop before its first ghost.
  bool Stops() const { return !busy.empty() || !folderProblems.empty(); }
};
using PlannedGhostSink = std::function<void(const Preview& preview, const PlannedGhost& ghost)>;
Preview PreviewConversion(FileSystem& fs, const std::string& oldRoot, const std::string& newRoot,
                          PreviewLocks locking, const PlannedGhostSink& planned);

// Whether the run would report something about the ghost: it would not move, or not as planned.
bool HasProblem(const PlannedGhost& ghost);

// What the run would move, per pass, and whether it would report errors. A run that could not
// look moves nothing.
struct PlanOutline {
  PassCounts totals{};
  bool errors = false;
};
PlanOutline OutlineOf(const Preview& preview);

}  // namespace korvane
