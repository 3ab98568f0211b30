#pragma once

#include <string_view>

namespace korvane::bench {

// One memory line of /proc/self/status, in KiB ("VmRSS" now, "VmHWM" the peak so far); 0 when the
// line is missing.
long StatusKiB(std::string_view key);

}  // namespace korvane::bench
