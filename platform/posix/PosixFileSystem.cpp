#include "platform/posix/PosixFileSystem.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/TemporaryName.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/HeldFolders.h"
#include "platform/posix/RenameNoReplace.h"

namespace korvane {
namespace {

// A lock on the folder's own descriptor: no file is left in the folder, and the system lets go
// of it when the process ends.
class DescriptorLock : public FolderLock {
 public:
  explicit DescriptorLock(int fd) : fd_(fd) {}

 private:
  FileDescriptor fd_;
};

}  // namespace

ErrorCode PosixFileSystem::EntryExists(const std::string& path) {
  struct stat status;
  const PathAt at = HeldFolders::Resolve(path);
  return fstatat(at.folder, at.name, &status, AT_SYMLINK_NOFOLLOW) == 0 ? kSuccess : LastError();
}

ErrorCode PosixFileSystem::CanChange(const std::string& folder) {
  // As the process's own identity, not the real one a set-user-ID program was started with.
  const PathAt at = HeldFolders::Resolve(folder);
  return faccessat(at.folder, at.name, W_OK | X_OK, AT_EACCESS) == 0 ? kSuccess : LastError();
}

ErrorCode PosixFileSystem::MakeFolder(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0 ? kSuccess : LastError();
}

ErrorCode PosixFileSystem::SetPermissions(const std::string& path, std::uint32_t permissions) {
  return chmod(path.c_str(), static_cast<mode_t>(permissions & 07777)) == 0 ? kSuccess
                                                                            : LastError();
}

ErrorCode PosixFileSystem::SetOwner(const std::string& path, std::uint32_t owner,
                                    std::uint32_t group) {
  return lchown(path.c_str(), static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0
             ? kSuccess
             : LastError();
}

ErrorCode PosixFileSystem::LockFolder(const std::string& folder,
                                      std::unique_ptr<FolderLock>& lock) {
  lock.reset();
  FileDescriptor fd(
      OpenRetried([&] { return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
  if (!fd.IsOpen()) return LastError();
  while (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
    if (errno != EINTR) return errno == EWOULDBLOCK ? kLockHeld : LastError();
  lock = std::make_unique<DescriptorLock>(fd.Get());
  fd.Release();
  return kSuccess;
}

void PosixFileSystem::RemoveTemporaries(const std::string& folder) {
  FileDescriptor fd(
      OpenRetried([&] { return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
  if (!fd.IsOpen()) return;
  DIR* dir = fdopendir(fd.Get());
  if (dir == nullptr) return;
  fd.Release();
  std::vector<std::string> temporaries, records;
  while (const dirent* entry = readdir(dir)) {
    struct stat status;
    const bool temporary = IsTemporaryName(entry->d_name);
    if ((temporary || IsClaimRecordName(entry->d_name)) &&
        fstatat(dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode))
      (temporary ? temporaries : records).push_back(entry->d_name);
  }
  // Records first: a claim goes only while its move's source, which may be a temporary file, is
  // still there.
  for (const std::string& record : records) RemoveClaimLeft(dirfd(dir), record.c_str());
  for (const std::string& temporary : temporaries) unlinkat(dirfd(dir), temporary.c_str(), 0);
  closedir(dir);
}

ErrorCode PosixFileSystem::RealPath(const std::string& path, std::string& real) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return LastError();
  real = resolved;
  free(resolved);
  return kSuccess;
}

std::uint64_t PosixFileSystem::FilesLeftToOpen() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  // A new descriptor takes the lowest free number below the limit: the free numbers are the limit
  // less the open descriptors below it, which the process's descriptor folder lists.
  DIR* open = opendir("/dev/fd");
  // With none left, the folder cannot be opened either; nor without the folder can they be told.
  if (open == nullptr) return 0;
  std::uint64_t below = 0;
  while (const dirent* entry = readdir(open)) {
    char* end = nullptr;
    const unsigned long long fd = strtoull(entry->d_name, &end, 10);
    if (end != entry->d_name && *end == '\0' && fd < limit.rlim_cur) ++below;
  }
  closedir(open);
  // The folder's own descriptor is among them, and is closed now.
  if (below > 0) --below;
  return limit.rlim_cur > below ? limit.rlim_cur - below : 0;
}

}  // namespace korvane
