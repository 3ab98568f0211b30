/*
 * Keeps folders open for the current thread so that path calls can start from a descriptor. The
 * static calls find the thread's hold through a thread-local pointer, cut the path at its last
 * slash and look that folder up, opening it on first use. Without a held folder, Resolve gives the
 * whole path, InMemoryOnly says no and NewFileStatus asks the file.
 */
#include "platform/posix/HeldFolders.h"

#include "platform/posix/FileDescriptor.h"
#include "platform/posix/PosixFileSystem.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace korvane {

namespace {
thread_local HeldFolders* current = nullptr;

// A batch works in a few folders: its sources' and its destination's.
constexpr std::size_t kMostHeld = 8;
}  // namespace

HeldFolders::HeldFolders() : previous_(current) { current = this; }

HeldFolders::~HeldFolders() {
  // Holds nest, so they must end in the reverse order of their making, on the thread that made
  // them.
  current = previous_;
  for (const Held& held : held_) close(held.fd);
}

HeldFolders::Held* HeldFolders::Find(std::string_view folder) {
  for (Held& held : held_)
    if (held.folder == folder) return &held;
  // A ninth folder is refused rather than put in place of an older one, so a descriptor that
  // Resolve gave out stays open as long as the hold.
  if (held_.size() == kMostHeld) return nullptr;
  // Opened to be read, as a flush of the folder needs; one that may not be read is walked.
  const int fd = OpenRetried(
      [&] { return open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return nullptr;
  return &held_.emplace_back(Held{std::string(folder), fd, -1, {}});
}

bool HeldFolders::Holding() { return current != nullptr; }

HeldFolders::Held* HeldFolders::FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // The root folder's own entries and relative names gain nothing.
  if (current == nullptr || slash == std::string::npos || slash == 0) return nullptr;
  return current->Find(std::string_view(path).substr(0, slash));
}

PathAt HeldFolders::Resolve(const std::string& path) {
  const Held* folder = FolderOf(path);
  if (folder == nullptr) return {AT_FDCWD, path.c_str()};
  const std::size_t name = path.rfind('/') + 1;
  // "/a/b/c" gives the descriptor of "/a/b" and "c"; "/a/b/" gives the same descriptor and ".".
  return {folder->fd, name == path.size() ? "." : path.c_str() + name};
}

bool HeldFolders::InMemoryOnly(const std::string& path) {
  Held* folder = FolderOf(path);
  if (folder == nullptr) return false;
  if (folder->inMemory < 0) {
    struct statfs volume;
    // A failed fstatfs is stored as 0 too: the volume counts as one on a disk and is not asked
    // again.
    folder->inMemory = fstatfs(folder->fd, &volume) == 0 &&
                       (volume.f_type == TMPFS_MAGIC || volume.f_type == RAMFS_MAGIC);
  }
  return folder->inMemory > 0;
}

ErrorCode HeldFolders::NewFileStatus(const std::string& path, int file, mode_t permissions,
                                     struct stat& status) {
  Held* folder = FolderOf(path);
  if (folder != nullptr)
    for (const NewFile& made : folder->newFiles)
      if (made.asked == permissions) {
        // A remembered answer fills in only owner, group and mode; size, times and inode stay
        // zero.
        status = {};
        status.st_uid = made.owner;
        status.st_gid = made.group;
        status.st_mode = made.mode;
        return kSuccess;
      }
  if (fstat(file, &status) != 0) return LastError();
  if (folder != nullptr)
    folder->newFiles.push_back({permissions, status.st_uid, status.st_gid, status.st_mode});
  return kSuccess;
}

}  // namespace korvane
