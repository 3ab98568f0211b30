#include "engine/RunLock.h"

namespace korvane {

namespace {
ErrorCode Busy(const std::string& folder, const std::string& destination, RunLocks& locks) {
  locks = {};
  locks.busy = folder;
  locks.into = folder == destination;
  return kLockHeld;
}
}  // namespace

ErrorCode LockRun(FileSystem& fs, const std::string& destination, const Passes& passes,
                  RunLocks& locks) {
  locks = {};
  for (const std::string& folder : FoldersOfRun(destination, passes)) {
    if (fs.EntryExists(folder) != kSuccess) continue;
    std::unique_ptr<FolderLock> lock;
    const ErrorCode code = fs.LockFolder(folder, lock);
    if (code == kLockHeld) return Busy(folder, destination, locks);
    if (lock) locks.held.push_back(std::move(lock));
  }
  return kSuccess;
}

ErrorCode FindRunLock(FileSystem& fs, const std::string& destination, const Passes& passes,
                      RunLocks& locks) {
  locks = {};
  for (const std::string& folder : FoldersOfRun(destination, passes)) {
    bool held = false;
    if (fs.EntryExists(folder) == kSuccess && fs.LockHeld(folder, held) == kSuccess && held)
      return Busy(folder, destination, locks);
  }
  return kSuccess;
}

}  // namespace korvane
