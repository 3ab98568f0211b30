#include "bench/common/ChildRun.h"

#include "bench/common/ResidentMemory.h"

namespace korvane::bench {

const char* const kWhereRunsRun = "each run in this process, one after another";

// Windows has no fork: the run is timed in this process, and its peak is the process's so far.
ChildReport RunInChild(const std::function<Stopwatch::Times()>& timedRun) {
  ChildReport report;
  report.startKiB = StatusKiB("VmRSS");
  report.times = timedRun();
  report.peakKiB = StatusKiB("VmHWM");
  return report;
}

}  // namespace korvane::bench
