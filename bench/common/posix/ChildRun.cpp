#include "bench/common/ChildRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <iostream>

#include "bench/common/EngineRun.h"
#include "bench/common/ResidentMemory.h"

namespace korvane::bench {

const char* const kWhereRunsRun = "each run in a process of its own";

ChildReport RunInChild(const std::function<Stopwatch::Times()>& timedRun) {
  int ends[2];
  if (pipe(ends) != 0) Fail("cannot create a pipe");
  // Output still buffered would be written a second time by the child when it ends.
  std::cout.flush();
  const pid_t child = fork();
  if (child < 0) Fail("cannot fork");
  if (child == 0) {
    close(ends[0]);
    ChildReport report;
    report.startKiB = StatusKiB("VmRSS");
    report.times = timedRun();
    report.peakKiB = StatusKiB("VmHWM");
    // Smaller than PIPE_BUF, so written whole; _exit leaves the parent's objects alone.
    _exit(write(ends[1], &report, sizeof report) == sizeof report ? 0 : 1);
  }
  close(ends[1]);
  ChildReport report;
  const ssize_t received = read(ends[0], &report, sizeof report);
  close(ends[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      received != sizeof report)
    Fail("a measured run did not finish");
  return report;
}

}  // namespace korvane::bench
