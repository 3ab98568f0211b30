#include "engine/RunLock.h"

#include "platform/Path.h"

namespace korvane {

ErrorCode LockRun(FileSystem& fs, const std::string& destination, const Passes& passes,
                  RunLocks& locks) {
  locks = {};
  std::vector<std::string> folders = {destination};
  for (const PassPlan& pass : passes) {
    const std::string folder = FolderOf(pass.pattern);
    if (folder != folders.back()) folders.push_back(folder);
  }
  for (const std::string& folder : folders) {
    if (fs.EntryExists(folder) != kSuccess) continue;
    std::unique_ptr<FolderLock> lock;
    const ErrorCode code = fs.LockFolder(folder, lock);
    if (code == kLockHeld) {
      locks = {};
      locks.busy = folder;
      locks.into = folder == destination;
      return kLockHeld;
    }
    if (lock) locks.held.push_back(std::move(lock));
  }
  return kSuccess;
}

}  // namespace korvane
