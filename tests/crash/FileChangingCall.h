#pragma once

#include <array>
#include <optional>

namespace korvane::test {

// The arguments of a system call, in order.
using SyscallArgs = std::array<unsigned long long, 6>;

// A system call that changes a file or a folder, and which of its arguments say which.
struct FileChangingCall {
  const char* name;
  std::array<int, 2> pathArgs;  // arguments that point to a path, -1 for none
  int fdArg;                    // the argument holding the changed descriptor, -1 for none
};

// The call, when system call `number` (Linux x86_64) with these arguments can change a file or a
// folder: an open only when it may create, truncate or write. Nothing for any other call.
std::optional<FileChangingCall> AsFileChangingCall(long number, const SyscallArgs& args);

}  // namespace korvane::test
