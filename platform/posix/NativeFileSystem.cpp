#include "platform/NativeFileSystem.h"

#include <sys/resource.h>

#include "platform/posix/PosixFileSystem.h"

namespace korvane {

namespace {
// Descriptors are the program's to use: a batch of moves holds one per copy. The soft limit on
// them goes up to the hard one, which the program may do without privilege; where it cannot,
// batches are sized by what there is.
void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}
}  // namespace

std::unique_ptr<FileSystem> NativeFileSystem() {
  RaiseOpenFileLimit();
  return std::make_unique<PosixFileSystem>();
}

}  // namespace korvane
