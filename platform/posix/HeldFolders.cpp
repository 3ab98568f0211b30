#include "platform/posix/HeldFolders.h"

#include <fcntl.h>
#include <unistd.h>

namespace korvane {

namespace {
thread_local HeldFolders* current = nullptr;

// A batch works in a few folders: its sources' and its destination's.
constexpr std::size_t kMostHeld = 8;
}  // namespace

HeldFolders::HeldFolders() : previous_(current) { current = this; }

HeldFolders::~HeldFolders() {
  current = previous_;
  for (const Held& held : held_) close(held.fd);
}

int HeldFolders::Find(std::string_view folder) {
  for (const Held& held : held_)
    if (held.folder == folder) return held.fd;
  if (held_.size() == kMostHeld) return AT_FDCWD;
  // Opened to be read, as a flush of the folder needs; one that may not be read is walked.
  const int fd = open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return AT_FDCWD;
  held_.push_back({std::string(folder), fd});
  return fd;
}

bool HeldFolders::Holding() { return current != nullptr; }

PathAt HeldFolders::Resolve(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // The root folder's own entries and relative names gain nothing.
  if (current == nullptr || slash == std::string::npos || slash == 0)
    return {AT_FDCWD, path.c_str()};
  const int folder = current->Find(std::string_view(path).substr(0, slash));
  if (folder == AT_FDCWD) return {AT_FDCWD, path.c_str()};
  return {folder, slash + 1 == path.size() ? "." : path.c_str() + slash + 1};
}

}  // namespace korvane
