#pragma once

#include <functional>

#include "bench/common/Stopwatch.h"

namespace korvane::bench {

// What a run in a process of its own reports.
struct ChildReport {
  Stopwatch::Times times;
  long startKiB = 0;  // resident when the run began: what the child still shares of its parent
  long peakKiB = 0;   // the child's peak resident memory, the run included
};

// Forks, runs `timedRun` in the child and brings back its times and memory through a pipe. A
// process's peak never goes down, so only a process of its own tells one run's peak; ends the
// benchmark when the child fails.
ChildReport RunInChild(const std::function<Stopwatch::Times()>& timedRun);

// Where RunInChild runs each measured run, for the report.
extern const char* const kWhereRunsRun;

}  // namespace korvane::bench
