/*
 * Converts a tree with plain POSIX calls, as a lower bound to hold the engine against. Each pass
 * lists one extension in one set, then renames the files found into the new folder; a .grec is
 * afterwards copied to a temporary file that replaces it.
 */
#include "bench/engine/BareConversion.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

namespace korvane::bench {

namespace {
// The names are collected before any is acted on, so the renames cannot disturb the directory
// being read. A folder that cannot be opened gives an empty list.
std::vector<std::string> List(const std::string& folder, std::string_view extension) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() > extension.size() && name.ends_with(extension)) names.emplace_back(name);
  }
  closedir(dir);
  return names;
}

bool Rewrite(const std::string& path, const std::string& temporary) {
  char buffer[4096];
  const int in = open(path.c_str(), O_RDONLY);
  if (in < 0) return false;
  // One read is enough for the generated .grec files, which have about 200 bytes.
  const ssize_t length = read(in, buffer, sizeof buffer);
  close(in);
  if (length < 0) return false;
  // O_EXCL makes a temporary file that already exists an error instead of overwriting it.
  const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (out < 0) return false;
  const bool written = write(out, buffer, static_cast<std::size_t>(length)) == length;
  // The close comes first so that it happens even after a failed write; the rename needs both to
  // have succeeded.
  return close(out) == 0 && written && rename(temporary.c_str(), path.c_str()) == 0;
}
}  // namespace

int BareConversion(const GhostTree& tree) {
  const std::string destination = tree.newRoot + "/system/ghosts/";
  // The result is not looked at: a folder that already exists serves as well.
  mkdir(destination.c_str(), 0777);
  int moved = 0;
  for (const char* set : {"/ghosts/", "/ghosts_sib/"}) {
    const std::string folder = tree.oldRoot + set;
    for (const std::string_view extension : {".grec", ".boo_01"}) {
      const bool grec = extension == ".grec";
      for (const std::string& name : List(folder, extension)) {
        // Both sets get the same prefix and rename replaces silently, so names must differ between
        // the sets; the tree's running index sees to that.
        const std::string to = destination + "tv_" + name;
        if (rename((folder + name).c_str(), to.c_str()) != 0) continue;
        ++moved;
        if (grec) Rewrite(to, destination + "." + name + ".tmp");
      }
    }
  }
  return moved;
}

}  // namespace korvane::bench
