/*
 * Asks the system to write back all file systems, not just the benchmark's.
 */
#include "bench/common/FlushDisks.h"

#include <unistd.h>

namespace korvane::bench {

void FlushDisks() { sync(); }

}  // namespace korvane::bench
