/*
 * Makes a fresh folder and mounts a tmpfs of the given size on it; a failure at either step leaves
 * the reason in whyNot_ instead of throwing.
 */
#include "tests/support/ScopedTmpfs.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

namespace korvane::test {

ScopedTmpfs::ScopedTmpfs(std::size_t sizeBytes) {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvane-tmpfs-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    whyNot_ = "cannot create a mount point: " + std::string(strerror(errno));
    return;
  }
  // Kept before the mount is tried, so the destructor removes the folder even when mounting fails;
  // after a failed mkdtemp it stays empty.
  path_ = pattern;
  std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0700";
  if (mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    whyNot_ = "cannot mount a tmpfs (needs root): " + std::string(strerror(errno));
    return;
  }
  mounted_ = true;
}

ScopedTmpfs::~ScopedTmpfs() {
  // Detached, so a file a failed test left open cannot keep the mount alive.
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  if (!path_.empty()) rmdir(path_.c_str());
}

}  // namespace korvane::test
