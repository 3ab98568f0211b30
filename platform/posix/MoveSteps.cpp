/*
 * Copies a move's source to its new name, takes the old name away, and finishes a move whose
 * target already exists. Source::Open comes before WriteCopy, which streams from its reader and
 * takes owner and times from its status; RemoveSource follows once the copy is in place.
 * CompleteIfSame opens both files itself. The target is flushed before the old name goes, in
 * WriteCopy through Publish and in CompleteIfSame directly.
 */
#include "platform/posix/MoveSteps.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/NewFile.h"

namespace korvane {
namespace {

// The code for an entry that is not a regular file.
ErrorCode NotRegular(mode_t mode) {
  if (S_ISLNK(mode)) return ELOOP;
  if (S_ISDIR(mode)) return EISDIR;
  return EINVAL;
}

ErrorCode SameLinks(const std::string& from, const std::string& to, bool& same) {
  std::string fromTarget, toTarget;
  if (ErrorCode code = ReadLink(from, fromTarget)) return code;
  if (ErrorCode code = ReadLink(to, toTarget)) return code;
  same = fromTarget == toTarget;
  return kSuccess;
}

// Compares what moving the source gives with the open file `to`.
ErrorCode SameContent(Source& source, ContentRewrite* rewrite, int to, bool& same) {
  ContentComparer comparer(to);
  // The source runs through the same rewrite as in WriteCopy, so the bytes compared are those the
  // move would write; whether zeros come from a hole makes no difference here.
  if (ErrorCode code = Stream(source.reader, rewrite, [&comparer](std::string_view bytes, bool) {
        return comparer.Compare(bytes);
      }))
    return code;
  return comparer.Finish(same);
}

}  // namespace

ErrorCode ReadLink(const std::string& path, std::string& target) {
  target.assign(256, '\0');
  for (;;) {
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    // readlink cuts a long target without an error, so only a result shorter than the buffer is
    // known to be whole: a 300-byte target fills 256 bytes, then fits in 512.
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return kSuccess;
    }
    target.resize(target.size() * 2);
  }
}

ErrorCode FlushFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // The slash is kept so that "/name" gives "/" and not an empty path.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  FileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.IsOpen()) return errno;
  return FlushFolder(fd.Get());
}

ErrorCode Source::Open(const std::string& path) {
  // O_NONBLOCK: a FIFO under a ghost's name must not hang the program.
  fd.Reset(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.IsOpen()) return errno;
  if (fstat(fd.Get(), &status) != 0) return errno;
  if (!S_ISREG(status.st_mode)) return NotRegular(status.st_mode);
  // Only a file with fewer blocks than its length can have holes worth looking for.
  const bool sparse = static_cast<std::uint64_t>(status.st_blocks) * 512 <
                      static_cast<std::uint64_t>(status.st_size);
  // st_blocks counts units of 512 bytes: 8 blocks hold 4096 bytes, so a file of 1048576 bytes with
  // 8 blocks is read as sparse.
  reader = ContentReader(fd.Get(), static_cast<std::uint64_t>(status.st_size), sparse);
  return kSuccess;
}

ErrorCode WriteCopy(Source& source, const std::string& to, ContentRewrite* rewrite,
                    mode_t permissions, bool keepTimes) {
  NewFile copy;
  if (ErrorCode code = copy.CreateFor(to, permissions)) return code;
  SparseWriter writer(copy.Fd());
  if (ErrorCode code =
          Stream(source.reader, rewrite, [&writer](std::string_view bytes, bool mayBeZeros) {
            return writer.Write(bytes, mayBeZeros);
          }))
    return code;
  if (ErrorCode code = writer.Finish()) return code;
  if (ErrorCode code =
          copy.SetOwnerAndPermissions(source.status.st_uid, source.status.st_gid, permissions))
    return code;
  // Set after the last write, which would change the modification time again.
  if (keepTimes) {
    const timespec times[2] = {source.status.st_atim, source.status.st_mtim};
    if (futimens(copy.Fd(), times) != 0) return errno;
  }
  return copy.Publish();
}

ErrorCode TellHook(MoveHook* hook, const MoveFacts& facts) {
  return hook == nullptr ? kSuccess : hook->BeforeOldNameGoes(facts);
}

ErrorCode RemoveSource(const std::string& from, const std::string& to, MoveHook* hook,
                       const MoveFacts& facts) {
  ErrorCode code = TellHook(hook, facts);
  if (code == kSuccess) {
    if (unlink(from.c_str()) == 0) return kSuccess;
    code = errno;
    if (code == ENOENT) return kSuccess;
  }
  // `to` must be the copy this move made, because it is deleted here. The code is already saved,
  // as this unlink may change errno.
  unlink(to.c_str());
  return code;
}

ErrorCode CompleteIfSame(const std::string& from, const std::string& to, ContentRewrite* rewrite,
                         MoveHook* hook, const MoveFacts& facts) {
  struct stat fromStatus, toStatus;
  if (lstat(from.c_str(), &fromStatus) != 0) return errno;
  if (lstat(to.c_str(), &toStatus) != 0) return errno == ENOENT ? EEXIST : errno;
  bool same = false;
  if (S_ISLNK(fromStatus.st_mode) && S_ISLNK(toStatus.st_mode)) {
    if (ErrorCode code = SameLinks(from, to, same)) return code;
    if (same)
      if (ErrorCode code = FlushFolderOf(to)) return code;
  } else if (S_ISREG(fromStatus.st_mode) && S_ISREG(toStatus.st_mode)) {
    Source source;
    if (ErrorCode code = source.Open(from)) return code;
    FileDescriptor existing(open(to.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!existing.IsOpen()) return errno;
    // Two names of one file: a move by link and unlink that was cut short.
    same = rewrite == nullptr && fromStatus.st_dev == toStatus.st_dev &&
           fromStatus.st_ino == toStatus.st_ino;
    // With a rewrite, a shared inode proves nothing, since the target has to hold the rewritten
    // bytes; the contents are then compared.
    if (!same)
      if (ErrorCode code = SameContent(source, rewrite, existing.Get(), same)) return code;
    if (same) {
      // The earlier move may have stopped before its own flush, and once the old name is gone this
      // is the copy that remains.
      if (ErrorCode code = Flush(existing.Get())) return code;
      if (ErrorCode code = FlushFolderOf(to)) return code;
    }
  }
  // Differing content and mixed kinds, such as a link against a regular file, end here before the
  // hook hears anything.
  if (!same) return EEXIST;
  if (ErrorCode code = TellHook(hook, facts)) return code;
  // Unlike in RemoveSource, a failure leaves `to` in place, since it was there before this call.
  return unlink(from.c_str()) == 0 || errno == ENOENT ? kSuccess : errno;
}

}  // namespace korvane
