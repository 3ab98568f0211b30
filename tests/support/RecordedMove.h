#pragma once

#include <span>
#include <string>

#include "platform/SafeMove.h"

namespace korvane::test {

// Records that take every move asked about for recorded: the entry under a new name is the move's
// own when it holds exactly what the move gives there. For the tests of the moves themselves,
// where no other file can be under the name.
class BytesProveTheMove : public MoveRecords {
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
  BytesProveTheMove records;
  MoveBatch(fs, std::span<MoveJob>(&job, 1), nullptr, &records);
  return job.result;
}

}  // namespace korvane::test
