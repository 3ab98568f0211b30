#pragma once

#include <span>
#include <string>

#include "platform/SafeMove.h"

namespace korvane::test {

// Moves a file (rewritten, when a rewrite is given) as a batch of one whose records hold the move:
// a new name that already holds exactly what the move gives completes it.
inline RewrittenMove MoveRecorded(FileSystem& fs, const std::string& from, const std::string& to,
                                  ContentRewrite* rewrite = nullptr) {
  MoveJob job;
  job.from = from;
  job.to = to;
  job.rewrite = rewrite;
  BytesProveTheMove records;
  MoveBatch(fs, std::span<MoveJob>(&job, 1), nullptr, &records);
  return job.result;
}

}  // namespace korvane::test
