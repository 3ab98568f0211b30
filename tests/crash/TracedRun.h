#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvane::test {

// How a child traced by RunTraced ended.
struct TracedRun {
  // Every file-changing system call the child entered, in order, each as name(files), such as
  // renameat2(/tmp/a.grec, /tmp/b.grec); when the child was killed, the last is the one it never
  // ran.
  std::vector<std::string> calls;
  bool killed = false;
  // Why tracing cannot work here (the caller skips); empty when it can.
  std::string unsupported;
  // What went wrong with the child itself; empty when it ended as asked.
  std::string failure;
};

// Runs `body` in a forked child that this process traces, counting the system calls that change a
// file or a folder (see FileChangingCall.h). With killAt > 0 the child dies of SIGKILL on entering
// its killAt-th such call, before the kernel runs it, as in a crash; otherwise it runs to its end.
// The child leaves with _exit, flushing nothing it inherited; body must not write to a stream.
TracedRun RunTraced(const std::function<void()>& body, int killAt);

}  // namespace korvane::test
