#include "bench/common/FlushDisks.h"

#include <windows.h>

namespace korvane::bench {

// Flushing a whole volume needs an administrator; the cache is left to write itself back.
void FlushDisks() {}

}  // namespace korvane::bench
