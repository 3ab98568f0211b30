/*
 * Opens a regular file for reading and turns what fstat says of it into an EntryStatus. Open
 * builds the source in a local object, in the order descriptor, stat, status, reader, as the later
 * steps need the earlier ones. The caller's pointer is set only once all of them are there, so a
 * failed call leaves it as it was.
 */
#include "platform/posix/PosixSource.h"

#include <errno.h>
#include <fcntl.h>

#include "platform/posix/HeldFolders.h"
#include "platform/posix/PosixFileSystem.h"

namespace korvane {

EntryStatus StatusOf(const struct stat& status) {
  EntryStatus entry;
  if (S_ISREG(status.st_mode))
    entry.kind = EntryStatus::Kind::kFile;
  else if (S_ISLNK(status.st_mode))
    entry.kind = EntryStatus::Kind::kLink;
  else if (S_ISDIR(status.st_mode))
    entry.kind = EntryStatus::Kind::kFolder;
  entry.volume = static_cast<std::uint64_t>(status.st_dev);
  entry.id = static_cast<std::uint64_t>(status.st_ino);
  entry.size = static_cast<std::uint64_t>(status.st_size);
  // Nanoseconds since the epoch in one signed number: 5 s and 20 ns give 5000000020.
  entry.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 +
                   static_cast<std::int64_t>(status.st_mtim.tv_nsec);
  entry.readOnly = (status.st_mode & S_IWUSR) == 0;
  entry.permissions = static_cast<std::uint32_t>(status.st_mode & 07777);
  entry.owner = status.st_uid;
  entry.group = status.st_gid;
  entry.links = static_cast<std::uint32_t>(status.st_nlink);
  return entry;
}

ErrorCode PosixSource::Open(const std::string& path, std::unique_ptr<PosixSource>& source) {
  auto opened = std::make_unique<PosixSource>();
  // O_NONBLOCK: a FIFO under a ghost's name must not hang the program.
  const PathAt at = HeldFolders::Resolve(path);
  opened->fd_.Reset(OpenRetried(
      [&] { return openat(at.folder, at.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); }));
  if (!opened->fd_.IsOpen()) return LastError();
  // Asked of the open descriptor, not the path, so the checks below hold for the very file that
  // will be read.
  if (fstat(opened->fd_.Get(), &opened->stat_) != 0) return LastError();
  const mode_t mode = opened->stat_.st_mode;
  if (S_ISDIR(mode)) return kIsFolder;
  if (!S_ISREG(mode)) return kNotRegular;
  opened->status_ = StatusOf(opened->stat_);
  // Only a file with fewer blocks than its length can have holes worth looking for.
  const bool sparse = static_cast<std::uint64_t>(opened->stat_.st_blocks) * 512 <
                      static_cast<std::uint64_t>(opened->stat_.st_size);
  // For example, 8 blocks are 4096 bytes, so a 1 MiB file with 8 blocks counts as sparse.
  opened->reader_ = ContentReader(opened->fd_.Get(), opened->status_.size, sparse);
  source = std::move(opened);
  return kSuccess;
}

}  // namespace korvane
