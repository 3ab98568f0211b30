#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace korvane {

// A path as a system call takes it relative to a folder: the folder's descriptor and the last
// component, or the working folder and the whole path.
struct PathAt {
  int folder;
  const char* name;
};

// The folders a batch of calls works in, each opened once when a call first reaches it, so that
// each later call under it looks up only its own name instead of walking the whole path again.
// While it lives, it is its thread's hold; a call on another thread, or under a folder it could
// not open, takes the whole path. Every call under a held folder reaches the same folder, even
// one moved or replaced meanwhile: a batch's copies, renames and the flush of their folder all go
// to one place. Otherwise no call's outcome depends on it.
class HeldFolders : public FolderHold {
 public:
  HeldFolders();
  ~HeldFolders() override;
  HeldFolders(const HeldFolders&) = delete;
  HeldFolders& operator=(const HeldFolders&) = delete;

  // The path under its folder's descriptor when the thread holds one; name points into path. A
  // path that ends with '/' names its folder itself (".").
  static PathAt Resolve(const std::string& path);
  // Whether this thread holds folders already.
  static bool Holding();
  // Whether the folder of path (a path as Resolve takes it) is held, on a volume that keeps its
  // files in memory only (tmpfs, ramfs): nothing there ever reaches a disk, so a flush does
  // nothing. Asked of the volume once per held folder, which cannot change volume while it is
  // held open.
  static bool InMemoryOnly(const std::string& path);

 private:
  struct Held {
    std::string folder;
    int fd;
    signed char inMemory = -1;  // unknown until asked
  };
  Held* Find(std::string_view folder);
  // The held folder of path, held now if need be; none when the thread holds nothing, or the
  // folder is not held.
  static Held* FolderOf(const std::string& path);

  std::vector<Held> held_;
  HeldFolders* previous_;
};

}  // namespace korvane
