#include "engine/RunLock.h"

#include "platform/Path.h"

namespace korvane {

namespace {
// The folders a run locks, each once: the new ghost folder, then the old ones.
std::vector<std::string> LockedFolders(const std::string& destination, const Passes& passes) {
  std::vector<std::string> folders = {destination};
  for (const PassPlan& pass : passes) {
    const std::string folder = FolderOf(pass.pattern);
    if (folder != folders.back()) folders.push_back(folder);
  }
  return folders;
}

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
  for (const std::string& folder : LockedFolders(destination, passes)) {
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
  for (const std::string& folder : LockedFolders(destination, passes)) {
    bool held = false;
    if (fs.EntryExists(folder) == kSuccess && fs.LockHeld(folder, held) == kSuccess && held)
      return Busy(folder, destination, locks);
  }
  return kSuccess;
}

}  // namespace korvane
