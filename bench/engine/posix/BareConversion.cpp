#include "bench/engine/BareConversion.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/BatchLimits.h"
#include "platform/FileSystem.h"

namespace korvane::bench {

namespace {
struct Folder {
  std::string path;  // ends with '/'
  int fd = -1;
  // tmpfs or ramfs: nothing there ever reaches a disk, so there is nothing to flush
  bool inMemory = false;

  explicit Folder(std::string folder) : path(std::move(folder)) {
    fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct statfs volume;
    inMemory =
        fstatfs(fd, &volume) == 0 && (volume.f_type == TMPFS_MAGIC || volume.f_type == RAMFS_MAGIC);
  }
  ~Folder() { close(fd); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
};

std::vector<std::string> List(const Folder& folder, std::string_view extension) {
  std::vector<std::string> names;
  DIR* dir = fdopendir(dup(folder.fd));
  if (dir == nullptr) return names;
  // The copy of the descriptor shares its offset with every earlier listing.
  rewinddir(dir);
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() > extension.size() && name.ends_with(extension)) names.emplace_back(name);
  }
  closedir(dir);
  return names;
}

bool Rename(const Folder& from, const std::string& name, const Folder& to,
            const std::string& newName) {
  return renameat2(from.fd, name.c_str(), to.fd, newName.c_str(), RENAME_NOREPLACE) == 0;
}

// The text with the tag after its first word: the least the engine's edit of a .grec can cost.
// status: the file's, read through the descriptor it was read from.
bool ReadTagged(int folder, const std::string& name, std::string_view tag, std::string& bytes,
                struct stat* status) {
  char buffer[4096];
  const int in = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  const bool known = status == nullptr || fstat(in, status) == 0;
  const ssize_t length = read(in, buffer, sizeof buffer);
  close(in);
  if (length < 0 || !known) return false;
  bytes.assign(buffer, static_cast<std::size_t>(length));
  bytes.insert(std::min(bytes.find(' '), bytes.size()), tag);
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Several flushes at once, as the engine makes them: the disk takes them together.
void FlushAll(const std::vector<int>& files) {
  std::atomic<std::size_t> next{0};
  const auto flushSome = [&] {
    for (std::size_t at = next++; at < files.size(); at = next++) fsync(files[at]);
  };
  std::vector<std::thread> helpers;
  while (helpers.size() < std::min(files.size(), kFlushesAtOnce)) helpers.emplace_back(flushSome);
  for (std::thread& helper : helpers) helper.join();
}

bool Link(int file, const Folder& into, const std::string& name) {
  if (linkat(file, "", into.fd, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  const std::string self = "/proc/self/fd/" + std::to_string(file);
  return linkat(AT_FDCWD, self.c_str(), into.fd, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// One ghost of a durable batch: a .grec waiting for its new name.
struct Pending {
  const Folder* from;
  std::string name;
  std::string newName;
  int copy;
  struct stat read;  // a .grec's, as it was read
};

// Whether the name still holds the very file that was read, unchanged since.
bool StillAsRead(const Pending& ghost) {
  struct stat now;
  return fstatat(ghost.from->fd, ghost.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
         now.st_dev == ghost.read.st_dev && now.st_ino == ghost.read.st_ino &&
         now.st_size == ghost.read.st_size && now.st_mtim.tv_sec == ghost.read.st_mtim.tv_sec &&
         now.st_mtim.tv_nsec == ghost.read.st_mtim.tv_nsec;
}

// A batch as the engine moves one, the least it can be: each .boo_01 renamed; each .grec's tagged
// bytes written to an anonymous new file (O_TMPFILE) with the old file's permissions and the owner
// write bit, its writeback started; the batch's copies flushed together, then each linked in
// without replacing a name, then the folder flushed once, and only then the old files unlinked
// (when looking, each one that is still as it was read). Nothing is flushed on a volume held in
// memory.
int MoveBatchDurably(std::vector<Pending>& batch, const Folder& into, Looking looking) {
  int moved = 0;
  std::vector<int> copies;
  for (const Pending& ghost : batch)
    if (ghost.copy >= 0) copies.push_back(ghost.copy);
  if (!into.inMemory) FlushAll(copies);
  for (Pending& ghost : batch) {
    if (ghost.copy < 0) {
      ++moved;
      continue;
    }
    const bool linked = Link(ghost.copy, into, ghost.newName);
    close(ghost.copy);
    ghost.copy = linked ? -2 : -3;
  }
  if (!into.inMemory) fsync(into.fd);
  for (const Pending& ghost : batch)
    if (ghost.copy == -2 && (looking == Looking::kNever || StillAsRead(ghost)) &&
        unlinkat(ghost.from->fd, ghost.name.c_str(), 0) == 0)
      ++moved;
  batch.clear();
  return moved;
}

// Starts one ghost's durable move: a .boo_01 is renamed at once (copy -1), when looking only a
// file; a .grec gets its copy.
bool StartDurably(const Folder& from, const std::string& name, const std::string& newName,
                  const Folder& into, std::string_view tag, bool grec, Looking looking,
                  std::vector<Pending>& batch) {
  struct stat status;
  if (!grec) {
    if (looking == Looking::kBeforeActing &&
        (fstatat(from.fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
         !S_ISREG(status.st_mode)))
      return false;
    if (!Rename(from, name, into, newName)) return false;
    batch.push_back({&from, name, newName, -1, {}});
    return true;
  }
  std::string bytes;
  if (!ReadTagged(from.fd, name, tag, bytes, &status)) return false;
  const int out =
      openat(into.fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, (status.st_mode | S_IWUSR) & 0777);
  if (out < 0) return false;
  if (!WriteAll(out, bytes)) {
    close(out);
    return false;
  }
  if (!into.inMemory) sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
  batch.push_back({&from, name, newName, out, status});
  return true;
}

bool MoveGrecInPlace(const Folder& from, const std::string& name, const std::string& newName,
                     const Folder& into, std::string_view tag) {
  std::string bytes;
  if (!Rename(from, name, into, newName) || !ReadTagged(into.fd, newName, tag, bytes, nullptr))
    return false;
  const std::string temporary = "." + name + ".tmp";
  const int out = openat(into.fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) return false;
  const bool written = WriteAll(out, bytes);
  return close(out) == 0 && written &&
         renameat(into.fd, temporary.c_str(), into.fd, newName.c_str()) == 0;
}

}  // namespace

int BareConversion(const GhostTree& tree, Flushing flushing, Looking looking) {
  struct Set {
    const char* folder;
    const char* tag;
  };
  static constexpr Set kSets[] = {{"/ghosts/", "_tv_ral"}, {"/ghosts_sib/", "_tv_sib"}};
  const bool durable = flushing == Flushing::kDurable;
  const std::string destination = tree.newRoot + "/system/ghosts/";
  mkdir(destination.c_str(), 0777);
  // Open for the whole run: the run's lock, every call into it and every flush of its entries
  // go through it.
  const Folder into(destination);
  if (durable) flock(into.fd, LOCK_EX);
  const std::size_t batchSize = BatchLimits{}.ghosts;
  std::vector<Pending> batch;
  int moved = 0;
  // Both held for the whole run: a batch takes ghosts of one pass after another's, as the
  // engine's does.
  const Folder sets[] = {Folder(tree.oldRoot + kSets[0].folder),
                         Folder(tree.oldRoot + kSets[1].folder)};
  for (const Set& set : kSets) {
    const Folder& from = sets[&set - kSets];
    for (const std::string_view extension : {".grec", ".boo_01"}) {
      const bool grec = extension == ".grec";
      for (const std::string& name : List(from, extension)) {
        const std::string newName = name.substr(0, name.size() - extension.size()) +
                                    std::string(set.tag) + std::string(extension);
        if (!durable) {
          if (grec ? MoveGrecInPlace(from, name, newName, into, set.tag)
                   : Rename(from, name, into, newName))
            ++moved;
          continue;
        }
        StartDurably(from, name, newName, into, set.tag, grec, looking, batch);
        if (batch.size() == batchSize) moved += MoveBatchDurably(batch, into, looking);
      }
    }
  }
  return moved + MoveBatchDurably(batch, into, looking);
}

}  // namespace korvane::bench
