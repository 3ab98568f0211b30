/*
 * Supplies the single steps of copying and moving entries: looking, opening, creating, flushing,
 * renaming and removing. Status, FlushFolder, Remove and RemoveEmptyFolder reach their entry
 * through HeldFolders::Resolve, as a folder descriptor plus a name, while FlushFile and the link
 * methods use the path as given. CreateCopy takes only the kind of source that OpenSource hands
 * out.
 */
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/FileDescriptor.h"
#include "platform/posix/HeldFolders.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixNewCopy.h"
#include "platform/posix/PosixSource.h"
#include "platform/posix/RenameNoReplace.h"

namespace korvane {

ErrorCode PosixFileSystem::Status(const std::string& path, EntryStatus& status) {
  struct stat entry;
  const PathAt at = HeldFolders::Resolve(path);
  if (fstatat(at.folder, at.name, &entry, AT_SYMLINK_NOFOLLOW) != 0) return LastError();
  status = StatusOf(entry);
  return kSuccess;
}

ErrorCode PosixFileSystem::OpenSource(const std::string& path, std::unique_ptr<SourceFile>& file) {
  std::unique_ptr<PosixSource> source;
  if (ErrorCode code = PosixSource::Open(path, source)) return code;
  file = std::move(source);
  return kSuccess;
}

ErrorCode PosixFileSystem::CreateCopy(const std::string& target, const SourceFile& source,
                                      std::unique_ptr<NewCopy>& copy) {
  const auto* posix = dynamic_cast<const PosixSource*>(&source);
  if (posix == nullptr) return kInvalidData;
  // Source mode 0444 asks for 0644 and 04755 for 0755; Finish sets the exact bits after the
  // content. The caller's pointer changes only on success.
  auto created = std::make_unique<PosixNewCopy>();
  // Made with the permissions it is most likely to end with, which spares changing them.
  if (ErrorCode code = created->CreateFor(target, (posix->Stat().st_mode | S_IWUSR) & 0777))
    return code;
  copy = std::move(created);
  return kSuccess;
}

std::unique_ptr<FolderHold> PosixFileSystem::HoldFolders() {
  // Null means that folders are already held, not that holding failed.
  if (HeldFolders::Holding()) return nullptr;
  return std::make_unique<HeldFolders>();
}

ErrorCode PosixFileSystem::FlushCopies(const std::vector<NewCopy*>& copies) {
  // A copy on a volume held in memory has nothing to flush.
  std::vector<NewCopy*> onDisk;
  for (NewCopy* copy : copies) {
    const auto* posix = dynamic_cast<const PosixNewCopy*>(copy);
    // A copy of another type cannot say where it lies, so it is flushed. PosixNewCopy::Publish
    // does not flush content itself.
    if (posix == nullptr || !posix->InMemory()) onDisk.push_back(copy);
  }
  return FileSystem::FlushCopies(onDisk);
}

ErrorCode PosixFileSystem::FlushFile(const std::string& path) {
  // O_NONBLOCK keeps a FIFO without a writer from blocking the open; O_NOFOLLOW makes a link fail
  // instead of flushing its target.
  FileDescriptor fd(OpenRetried(
      [&] { return open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); }));
  if (!fd.IsOpen()) return LastError();
  return Flush(fd.Get());
}

ErrorCode PosixFileSystem::FlushFolder(const std::string& folder) {
  // The folder the batch's other calls reached, when held.
  const std::string path = folder.empty() || folder.ends_with('/') ? folder : folder + '/';
  const PathAt at = HeldFolders::Resolve(path);
  // A held folder is flushed through the descriptor that holds it.
  if (at.folder != AT_FDCWD && at.name[0] == '.' && at.name[1] == '\0')
    return korvane::FlushFolder(at.folder);
  FileDescriptor fd(
      OpenRetried([&] { return openat(at.folder, at.name, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
  if (!fd.IsOpen()) return LastError();
  // Qualified because the member of the same name hides the function that takes a descriptor.
  return korvane::FlushFolder(fd.Get());
}

ErrorCode PosixFileSystem::Rename(const std::string& from, const std::string& to) {
  // A move between volumes fails here; no copy is tried instead.
  return RenameNoReplace(from, to);
}

ErrorCode PosixFileSystem::CopyLink(const std::string& from, const std::string& to) {
  std::string target;
  if (ErrorCode code = LinkTarget(from, target)) return code;
  // symlink refuses an existing name by itself.
  return symlink(target.c_str(), to.c_str()) == 0 ? kSuccess : LastError();
}

ErrorCode PosixFileSystem::LinkTarget(const std::string& path, std::string& target) {
  target.assign(256, '\0');
  for (;;) {
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return LastError();
    // readlink cuts a long target without an error, so a full buffer may be incomplete: 255 bytes
    // fit in 256, but 256 bytes cause another read with 512.
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return kSuccess;
    }
    target.resize(target.size() * 2);
  }
}

ErrorCode PosixFileSystem::Remove(const std::string& path) {
  const PathAt at = HeldFolders::Resolve(path);
  return unlinkat(at.folder, at.name, 0) == 0 ? kSuccess : LastError();
}

ErrorCode PosixFileSystem::RemoveEmptyFolder(const std::string& path) {
  const PathAt at = HeldFolders::Resolve(path);
  // AT_REMOVEDIR refuses a folder that still has entries, so nothing inside is lost.
  return unlinkat(at.folder, at.name, AT_REMOVEDIR) == 0 ? kSuccess : LastError();
}

}  // namespace korvane
