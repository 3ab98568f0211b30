/*
 * Decides from a system call's number and arguments whether it counts as file-changing, and tells
 * which arguments name the files. A table lookup finds the call, and opens are then judged by
 * their flags as well. The code is built for x86-64 only, as call numbers and the set of calls
 * differ between architectures.
 */
#include "tests/crash/FileChangingCall.h"

#include <fcntl.h>
#include <sys/syscall.h>

namespace korvane::test {

#if defined(__x86_64__)

namespace {

struct Entry {
  long number;
  FileChangingCall call;
  int openFlagsArg;  // for the open calls: the argument holding the flags; -1 for the others
};

// Within each call, the pair holds the positions of its path arguments and the last number that of
// its descriptor, with -1 for none. Positions count from 0: linkat has its paths at 1 and 3, and
// copy_file_range names descriptor 2, the one written to.
constexpr Entry kEntries[] = {
    {SYS_open, {"open", {0, -1}, -1}, 1},
    {SYS_openat, {"openat", {1, -1}, -1}, 2},
    {SYS_creat, {"creat", {0, -1}, -1}, -1},
    {SYS_write, {"write", {-1, -1}, 0}, -1},
    {SYS_pwrite64, {"pwrite64", {-1, -1}, 0}, -1},
    {SYS_writev, {"writev", {-1, -1}, 0}, -1},
    {SYS_pwritev, {"pwritev", {-1, -1}, 0}, -1},
    {SYS_pwritev2, {"pwritev2", {-1, -1}, 0}, -1},
    {SYS_fsync, {"fsync", {-1, -1}, 0}, -1},
    {SYS_fdatasync, {"fdatasync", {-1, -1}, 0}, -1},
    {SYS_sync, {"sync", {-1, -1}, -1}, -1},
    {SYS_syncfs, {"syncfs", {-1, -1}, 0}, -1},
    {SYS_sync_file_range, {"sync_file_range", {-1, -1}, 0}, -1},
    {SYS_link, {"link", {0, 1}, -1}, -1},
    {SYS_linkat, {"linkat", {1, 3}, -1}, -1},
    {SYS_symlink, {"symlink", {0, 1}, -1}, -1},
    {SYS_symlinkat, {"symlinkat", {0, 2}, -1}, -1},
    {SYS_rename, {"rename", {0, 1}, -1}, -1},
    {SYS_renameat, {"renameat", {1, 3}, -1}, -1},
    {SYS_renameat2, {"renameat2", {1, 3}, -1}, -1},
    {SYS_unlink, {"unlink", {0, -1}, -1}, -1},
    {SYS_unlinkat, {"unlinkat", {1, -1}, -1}, -1},
    {SYS_rmdir, {"rmdir", {0, -1}, -1}, -1},
    {SYS_mkdir, {"mkdir", {0, -1}, -1}, -1},
    {SYS_mkdirat, {"mkdirat", {1, -1}, -1}, -1},
    {SYS_chmod, {"chmod", {0, -1}, -1}, -1},
    {SYS_fchmod, {"fchmod", {-1, -1}, 0}, -1},
    {SYS_fchmodat, {"fchmodat", {1, -1}, -1}, -1},
    {SYS_chown, {"chown", {0, -1}, -1}, -1},
    {SYS_fchown, {"fchown", {-1, -1}, 0}, -1},
    {SYS_lchown, {"lchown", {0, -1}, -1}, -1},
    {SYS_fchownat, {"fchownat", {1, -1}, -1}, -1},
    {SYS_truncate, {"truncate", {0, -1}, -1}, -1},
    {SYS_ftruncate, {"ftruncate", {-1, -1}, 0}, -1},
    {SYS_fallocate, {"fallocate", {-1, -1}, 0}, -1},
    // A null path changes the file of the descriptor itself.
    {SYS_utimensat, {"utimensat", {1, -1}, 0}, -1},
    {SYS_copy_file_range, {"copy_file_range", {-1, -1}, 2}, -1},
    {SYS_sendfile, {"sendfile", {-1, -1}, 0}, -1},
};

// O_RDONLY is 0, so a plain read sets none of these bits. O_TMPFILE contains the O_DIRECTORY bit
// and must match whole, or opening a directory to list it would count.
bool OpensForChange(unsigned long long flags) {
  return (flags & (O_CREAT | O_TRUNC | O_WRONLY | O_RDWR)) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

}  // namespace

// An openat with O_RDONLY finds its entry, but args[2] fails the flag test, so the result is
// nullopt; with O_WRONLY the entry's call is returned.
std::optional<FileChangingCall> AsFileChangingCall(long number, const SyscallArgs& args) {
  for (const Entry& entry : kEntries) {
    if (entry.number != number) continue;
    if (entry.openFlagsArg >= 0 && !OpensForChange(args[entry.openFlagsArg])) return std::nullopt;
    return entry.call;
  }
  return std::nullopt;
}

#endif

}  // namespace korvane::test
