#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/Path.h"
#include "platform/posix/HeldFolders.h"
#include "platform/posix/PosixFileSystem.h"

namespace korvane {

ErrorCode PosixFileSystem::RulesOf(const std::string& path, EntryRules& rules) {
  const PathAt at = HeldFolders::Resolve(path);
  // statx tells the flags without opening the entry, which this user may not be allowed to.
  struct statx status;
  if (statx(at.folder, at.name, AT_SYMLINK_NOFOLLOW, STATX_MODE | STATX_UID, &status) != 0)
    return LastError();
  rules.immutable =
      (status.stx_attributes_mask & status.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;
  rules.appendOnly = (status.stx_attributes_mask & status.stx_attributes & STATX_ATTR_APPEND) != 0;
  rules.sticky = S_ISDIR(status.stx_mode) && (status.stx_mode & S_ISVTX) != 0;
  // Root stands for the privilege (CAP_FOWNER) that lets a process act as any owner.
  const uid_t self = geteuid();
  rules.ownedHere = self == 0 || status.stx_uid == self;
  // The volume of a link is its folder's.
  struct statvfs volume;
  const std::string asked = S_ISLNK(status.stx_mode) ? FolderOf(path) : path;
  if (statvfs(asked.c_str(), &volume) != 0) return LastError();
  rules.readOnlyVolume = (volume.f_flag & ST_RDONLY) != 0;
  return kSuccess;
}

}  // namespace korvane
