#pragma once

namespace korvane::test {

// What a file system may lack. Where it does, the system calls answer as they do there.
struct MissingFeatures {
  bool renameFlags = false;     // renameat2 with flags: EINVAL
  bool hardLinks = false;       // link and linkat: EPERM
  bool anonymousFiles = false;  // open and openat with O_TMPFILE: EOPNOTSUPP
  // linkat from a descriptor (AT_EMPTY_PATH): ENOENT, as before Linux 6.10 without a capability
  bool linksByDescriptor = false;
};

// From here on, this process's system calls answer as on a file system without these features,
// whatever file system they reach. A seccomp filter cannot be removed: call it in a child process.
// True when the filter is in place.
bool ImitateFileSystemWithout(const MissingFeatures& missing);

// A call at which a process can be killed, as a kill at that moment would leave things: before
// the call does anything.
enum class KillPoint {
  kPlainRename,  // rename, renameat, renameat2 without flags
  kUnlink,       // unlink, unlinkat
};

// From here on, this process is killed by SIGSYS at its first call of that kind, whatever filter
// it had before lets through. Call it in a child process.
bool KillAt(KillPoint point);

}  // namespace korvane::test
