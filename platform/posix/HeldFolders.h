#pragma once

#include <sys/stat.h>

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
  // The owner, group and mode of file, which this process has just made in the folder of path (a
  // path as Resolve takes it) with these permissions and has only written to since. Asked of the
  // file the first time in each held folder, then remembered: the system gives each new file the
  // same while the folder's own rules (its group, its set-group-ID bit, its default access list)
  // stay, which a batch's hold is too short to see change.
  static ErrorCode NewFileStatus(const std::string& path, int file, mode_t permissions,
                                 struct stat& status);

 private:
  // What the system gave a new file made with `asked` permissions.
  struct NewFile {
    mode_t asked;
    uid_t owner;
    gid_t group;
    mode_t mode;
  };
  struct Held {
    std::string folder;
    int fd;
    signed char inMemory = -1;  // unknown until asked
    std::vector<NewFile> newFiles;
  };
  Held* Find(std::string_view folder);
  // The held folder of path, held now if need be; none when the thread holds nothing, or the
  // folder is not held.
  static Held* FolderOf(const std::string& path);

  std::vector<Held> held_;
  HeldFolders* previous_;
};

}  // namespace korvane
