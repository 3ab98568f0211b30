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
  std::string busy;   // the folder another run holds
  bool into = false;  // and whether the run converts into it
};

// kSuccess with every folder that exists locked (one that cannot be locked at all, as on some
// network shares, is left unlocked), or kLockHeld, with nothing held, when another run holds one.
ErrorCode LockRun(FileSystem& fs, const std::string& destination, const Passes& passes,
                  RunLocks& locks);
// kLockHeld, with busy and into, when another run holds a folder of the run, else kSuccess; no lock
// is held after, and the folders keep even their times.
ErrorCode FindRunLock(FileSystem& fs, const std::string& destination, const Passes& passes,
                      RunLocks& locks);

}  // namespace korvane
