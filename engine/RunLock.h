#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Plan.h"
#include "platform/FileSystem.h"

namespace korvane {

// The locks of a run: the new installation's ghost folder and the old ghost folders, so that no
// two runs convert into one folder, nor out of one.
struct RunLocks {
  std::vector<std::unique_ptr<FolderLock>> held;
  std::string busy;   // the folder another run holds, or that could not be locked
  bool into = false;  // and whether the run converts into it
};

// The old ghost folder that is the new ghost folder itself, reached by another path (a bind mount,
// a link): the identity of each is compared, before any is locked, since a folder's lock conflicts
// with itself. Empty when none is.
std::string OldFolderThatIsNew(FileSystem& fs, const std::string& destination,
                               const Passes& passes);

// kSuccess with every folder that exists locked, and the new ghost folder, while it is still to be
// made, held through its parent; or, with nothing held, kLockHeld when another run holds one, or
// the reason one could not be locked: no run goes on unlocked.
ErrorCode LockRun(FileSystem& fs, const std::string& destination, const Passes& passes,
                  RunLocks& locks);
// Locks the new ghost folder once the run made it, beside the locks LockRun took; as LockRun
// fails, nothing is held then.
ErrorCode LockMadeFolder(FileSystem& fs, const std::string& destination, RunLocks& locks);
// kLockHeld, with busy and into, when another run holds a folder of the run, else kSuccess; no lock
// is held after, and the folders keep even their times.
ErrorCode FindRunLock(FileSystem& fs, const std::string& destination, const Passes& passes,
                      RunLocks& locks);

}  // namespace korvane
