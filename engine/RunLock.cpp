#include "engine/RunLock.h"

#include "platform/Path.h"

namespace korvane {

namespace {
// Lets every lock go: held by another run, or not to be had, for code.
ErrorCode Busy(const std::string& folder, const std::string& destination, RunLocks& locks,
               ErrorCode code = kLockHeld) {
  locks = {};
  locks.busy = folder;
  locks.into = folder == destination;
  return code;
}

// What the entry is once every link on its way is followed.
ErrorCode StatusFollowed(FileSystem& fs, const std::string& path, EntryStatus& status) {
  std::string real;
  if (const ErrorCode code = fs.RealPath(path, real)) return code;
  return fs.Status(real, status);
}

ErrorCode Lock(FileSystem& fs, const std::string& folder, const std::string& locked,
               const std::string& destination, RunLocks& locks) {
  std::unique_ptr<FolderLock> lock;
  if (const ErrorCode code = fs.LockFolder(locked, lock))
    return Busy(code == kLockHeld ? folder : locked, destination, locks, code);
  locks.held.push_back(std::move(lock));
  return kSuccess;
}
}  // namespace

std::string OldFolderThatIsNew(FileSystem& fs, const std::string& destination,
                               const Passes& passes) {
  EntryStatus made;
  if (StatusFollowed(fs, destination, made) != kSuccess) return {};
  const std::vector<std::string> folders = FoldersOfRun(destination, passes);
  for (std::size_t each = 1; each < folders.size(); ++each) {
    EntryStatus old;
    if (StatusFollowed(fs, folders[each], old) == kSuccess && old.volume == made.volume &&
        old.id == made.id)
      return folders[each];
  }
  return {};
}

ErrorCode LockRun(FileSystem& fs, const std::string& destination, const Passes& passes,
                  RunLocks& locks) {
  locks = {};
  for (const std::string& folder : FoldersOfRun(destination, passes)) {
    std::string locked = folder;
    if (fs.EntryExists(folder) != kSuccess) {
      // A run that will make the ghost folder holds its parent until then, so that it makes
      // nothing while another run is about to.
      locked = FolderOf(destination);
      if (folder != destination || fs.EntryExists(locked) != kSuccess) continue;
    }
    if (const ErrorCode code = Lock(fs, folder, locked, destination, locks)) return code;
  }
  return kSuccess;
}

ErrorCode LockMadeFolder(FileSystem& fs, const std::string& destination, RunLocks& locks) {
  return Lock(fs, destination, destination, destination, locks);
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
