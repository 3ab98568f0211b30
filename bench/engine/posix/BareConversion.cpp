#include "bench/engine/BareConversion.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::bench {

namespace {
struct Destination {
  std::string path;  // ends with '/'
  int fd = -1;       // the folder itself, opened only for a durable run
};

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

bool Rename(const std::string& from, const std::string& to) {
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

// The text with the tag after its first word: the least the engine's edit of a .grec can cost.
bool ReadTagged(const std::string& path, std::string_view tag, std::string& bytes) {
  char buffer[4096];
  const int in = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  const ssize_t length = read(in, buffer, sizeof buffer);
  close(in);
  if (length < 0) return false;
  bytes.assign(buffer, static_cast<std::size_t>(length));
  bytes.insert(std::min(bytes.find(' '), bytes.size()), tag);
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// The new file has its bytes and its name on the disk before the old one is unlinked; linkat
// never replaces an existing name.
bool MoveGrecDurably(const std::string& from, const std::string& to, const Destination& into,
                     std::string_view tag) {
  std::string bytes;
  if (!ReadTagged(from, tag, bytes)) return false;
  const int out = open(into.path.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  if (out < 0) return false;
  const std::string self = "/proc/self/fd/" + std::to_string(out);
  const bool linked = WriteAll(out, bytes) && fsync(out) == 0 &&
                      linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0;
  close(out);
  return linked && fsync(into.fd) == 0 && unlink(from.c_str()) == 0;
}

bool MoveGrecInPlace(const std::string& from, const std::string& to, const std::string& temporary,
                     std::string_view tag) {
  std::string bytes;
  if (!Rename(from, to) || !ReadTagged(to, tag, bytes)) return false;
  const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) return false;
  const bool written = WriteAll(out, bytes);
  return close(out) == 0 && written && rename(temporary.c_str(), to.c_str()) == 0;
}
// One ghost's step into the destination under its tagged name.
bool MoveGhost(const std::string& folder, const std::string& name, std::string_view extension,
               const Destination& into, std::string_view tag, bool durable) {
  const std::string from = folder + name;
  const std::string to = into.path + name.substr(0, name.size() - extension.size()) +
                         std::string(tag) + std::string(extension);
  if (extension == ".boo_01") return Rename(from, to);
  if (durable) return MoveGrecDurably(from, to, into, tag);
  return MoveGrecInPlace(from, to, into.path + "." + name + ".tmp", tag);
}

}  // namespace

int BareConversion(const GhostTree& tree, Flushing flushing) {
  struct Set {
    const char* folder;
    const char* tag;
  };
  static constexpr Set kSets[] = {{"/ghosts/", "_tv_ral"}, {"/ghosts_sib/", "_tv_sib"}};
  const bool durable = flushing == Flushing::kDurable;
  Destination into{tree.newRoot + "/system/ghosts/"};
  mkdir(into.path.c_str(), 0777);
  // Open for the whole run: the run's lock and every flush of the folder's entries go through it.
  if (durable) {
    into.fd = open(into.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    flock(into.fd, LOCK_EX);
  }
  int moved = 0;
  for (const Set& set : kSets) {
    const std::string folder = tree.oldRoot + set.folder;
    for (const std::string_view extension : {".grec", ".boo_01"}) {
      for (const std::string& name : List(folder, extension))
        if (MoveGhost(folder, name, extension, into, set.tag, durable)) ++moved;
    }
  }
  if (durable) close(into.fd);  // and with it the lock
  return moved;
}

}  // namespace korvane::bench
