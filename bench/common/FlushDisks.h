#pragma once

namespace korvane::bench {

// Brings what was written so far to the disks, so the first measured run does not pay for it.
void FlushDisks();

}  // namespace korvane::bench
