#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/MoveSteps.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/RenameNoReplace.h"

namespace korvane {
namespace {

ErrorCode MoveLinkAcrossVolumes(const std::string& from, const std::string& to) {
  std::string target;
  if (ErrorCode code = ReadLink(from, target)) return code;
  // symlink refuses an existing name by itself.
  if (symlink(target.c_str(), to.c_str()) != 0) return errno;
  if (ErrorCode code = FlushFolderOf(to)) {
    unlink(to.c_str());
    return code;
  }
  return RemoveSource(from, to, nullptr, {});
}

ErrorCode MoveFileAcrossVolumes(const std::string& from, const std::string& to) {
  // A quick refusal before copying; publishing the copy refuses too.
  struct stat existing;
  if (lstat(to.c_str(), &existing) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  Source source;
  // Only regular files and links are copied across volumes.
  if (ErrorCode code = source.Open(from)) return code == EINVAL ? EXDEV : code;
  if (ErrorCode code = WriteCopy(source, to, nullptr, source.status.st_mode & 07777, true))
    return code;
  return RemoveSource(from, to, nullptr, {});
}

}  // namespace

ErrorCode PosixFileSystem::Move(const std::string& from, const std::string& to, MoveHook* hook) {
  // A rename takes the old name away at once: the hook is told first, once for the whole move.
  // Should the move then fail, the hook was told of a move that did not happen, never the other
  // way round.
  if (ErrorCode code = TellHook(hook, {})) return code;
  ErrorCode code = RenameNoReplace(from, to);
  if (code == EXDEV) {
    struct stat source;
    if (lstat(from.c_str(), &source) != 0) return errno;
    // A folder is not copied across volumes.
    if (S_ISDIR(source.st_mode)) return EXDEV;
    code =
        S_ISLNK(source.st_mode) ? MoveLinkAcrossVolumes(from, to) : MoveFileAcrossVolumes(from, to);
  }
  return code == EEXIST ? CompleteIfSame(from, to, nullptr, nullptr, {}) : code;
}

}  // namespace korvane
