#include "bench/common/ResidentMemory.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

namespace korvane::bench {

// The working set stands for the resident memory: "VmRSS" now, "VmHWM" its peak.
long StatusKiB(std::string_view key) {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  const SIZE_T bytes = key == "VmHWM" ? counters.PeakWorkingSetSize : counters.WorkingSetSize;
  return static_cast<long>(bytes / 1024);
}

}  // namespace korvane::bench
