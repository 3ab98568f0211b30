#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/ContentHash.h"
#include "engine/LineEnds.h"
#include "platform/FileSystem.h"

namespace korvane {

// Gives a rewritten .grec file back its bytes from before the first-word rewrite: the tag comes
// out of the first word and the CRs written before bare LFs go. Only a file that is exactly what
// the rewrite wrote (its length and hash) is rewritten back; any other is kept.
class UndoRewrite : public ContentRewrite {
 public:
  struct Record {
    std::string insertion;       // what the rewrite put into the first word: "tv_" + tag + "_"
    std::uint64_t insertAt = 0;  // where, in the original bytes
    LineEnds lineEnds;           // which line ends were bare LFs
    bool readOnly = false;       // the file was read-only before
    std::uint64_t size = 0;      // the rewritten file's length
    std::uint64_t hash = 0;      // and its hash
    // The original's modification time, in the system's own units; none before journal version 7.
    std::optional<std::int64_t> modified;
    // And its own number on its volume, which tells it from a copy; none before version 7.
    std::optional<std::uint64_t> id;
  };

  explicit UndoRewrite(Record record) : record_(std::move(record)), lineEnd_(record_.lineEnds) {}
  // The cursor walks this object's own record.
  UndoRewrite(const UndoRewrite&) = delete;
  UndoRewrite& operator=(const UndoRewrite&) = delete;

  Verdict Examine(std::string_view chunk, bool atEnd) override;
  void Rewrite(std::uint64_t offset, std::string_view chunk, std::string& out) override;
  bool LeavesReadOnly() const override { return record_.readOnly; }
  std::optional<std::int64_t> LeavesModified() const override { return record_.modified; }

 private:
  void Take(char c, std::string& out);

  Record record_;
  std::uint64_t examined_ = 0;
  ContentHash hash_;
  // Rewriting: a CR whose LF may follow, the line ends and original bytes given so far, and how
  // much of the insertion is still to skip.
  bool pendingCr_ = false;
  LineEnds::Cursor lineEnd_;
  std::uint64_t written_ = 0;
  bool insertionSkipped_ = false;
  bool insertionFound_ = false;  // the bytes skipped are the insertion
  std::size_t skipping_ = 0;
  std::string trial_;  // an examined chunk's bytes rewritten, kept for the next chunk's
};

}  // namespace korvane
