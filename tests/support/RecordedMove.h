#pragma once

#include <span>
#include <string>

#include "platform/SafeMove.h"

namespace korvane::test {

// Records that hold every move they are asked about, as a journal that recorded it would.
class EveryMoveRecorded : public MoveRecords {
 public:
  ErrorCode Landed(FileSystem&, const std::string&, const std::string&, const EntryStatus&,
                   bool& landed) override {
    landed = true;
    return kSuccess;
  }
};

// Moves a file (rewritten, when a rewrite is given) as a batch of one whose records hold the move:
// a new name that already holds exactly what the move gives completes it.
inline RewrittenMove MoveRecorded(FileSystem& fs, const std::string& from, const std::string& to,
                                  ContentRewrite* rewrite = nullptr) {
  MoveJob job;
  job.from = from;
  job.to = to;
  job.rewrite = rewrite;
  EveryMoveRecorded records;
  MoveBatch(fs, std::span<MoveJob>(&job, 1), nullptr, &records);
  return job.result;
}

}  // namespace korvane::test
