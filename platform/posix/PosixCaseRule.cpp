#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <unordered_set>

#include "platform/Path.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/PosixFileSystem.h"

namespace korvane {
namespace {

// Volumes that find a name whatever its case, everywhere on them.
bool FoldsEveryName(const struct statfs& volume) {
  return volume.f_type == MSDOS_SUPER_MAGIC || volume.f_type == EXFAT_SUPER_MAGIC;
}

// Volumes that tell names apart by case, except in folders marked to fold it.
bool KeepsCaseUnlessMarked(const struct statfs& volume) {
  return volume.f_type == EXT4_SUPER_MAGIC || volume.f_type == TMPFS_MAGIC ||
         volume.f_type == BTRFS_SUPER_MAGIC || volume.f_type == F2FS_SUPER_MAGIC;
}

// A folder marked to fold case, as ext4, f2fs and tmpfs mark them; a folder made in it is marked
// too.
bool MarkedToFoldCase(int folder) {
  int flags = 0;
  return ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
}

// The folder, or else its nearest existing ancestor: where a folder made at that path would be.
ErrorCode OpenNearestFolder(std::string path, FileDescriptor& fd) {
  for (;;) {
    fd.Reset(OpenRetried([&] { return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (fd.IsOpen()) return kSuccess;
    if (errno != ENOENT) return LastError();
    std::string above = FolderOf(path);
    if (above == path) return kNotFound;
    path = std::move(above);
  }
}

std::string FlippedCase(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

// What the names in a folder show. A name whose case-flipped form is not listed beside it is
// looked up in that form: found, it shows that the folder folds case; missing, that it does not.
// Two listed names that differ by case alone show it does not either. Nothing when no name tells.
// The file's identity cannot tell it instead: FUSE drivers number each name they are asked for.
std::optional<bool> ShownByNames(int folder) {
  const int listing =
      OpenRetried([&] { return openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (listing < 0) return std::nullopt;
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return std::nullopt;
  }
  std::unordered_set<std::string> names;
  while (const dirent* entry = readdir(dir)) names.insert(entry->d_name);
  closedir(dir);
  for (const std::string& name : names) {
    const std::string flipped = FlippedCase(name);
    if (flipped == name) continue;
    if (names.contains(flipped)) return false;
    struct stat status;
    if (fstatat(folder, flipped.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return true;
    if (errno == ENOENT) return false;
  }
  return std::nullopt;
}

// Asks the names of the folder, then of each folder above it on the same volume, until some show
// the rule; a volume where none does is taken to fold case.
bool FoldsCaseByItsNames(FileDescriptor& fd) {
  struct stat level;
  if (fstat(fd.Get(), &level) != 0) return true;
  for (;;) {
    if (const std::optional<bool> shown = ShownByNames(fd.Get())) return *shown;
    fd.Reset(
        OpenRetried([&] { return openat(fd.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    struct stat above;
    // Past the volume's root, or the system's.
    if (!fd.IsOpen() || fstat(fd.Get(), &above) != 0 || above.st_dev != level.st_dev ||
        above.st_ino == level.st_ino)
      return true;
    level = above;
  }
}

}  // namespace

ErrorCode PosixFileSystem::NamesIgnoreCase(const std::string& folder, bool& ignore) {
  ignore = true;
  FileDescriptor fd;
  if (ErrorCode code = OpenNearestFolder(folder, fd)) return code;
  struct statfs volume;
  if (fstatfs(fd.Get(), &volume) != 0) return LastError();
  if (FoldsEveryName(volume) || MarkedToFoldCase(fd.Get())) return kSuccess;
  // The rest do not say (FUSE drivers of exFAT, FAT and NTFS, network shares): their names show
  // it.
  ignore = !KeepsCaseUnlessMarked(volume) && FoldsCaseByItsNames(fd);
  return kSuccess;
}

}  // namespace korvane
