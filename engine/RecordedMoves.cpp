#include "engine/RecordedMoves.h"

#include <memory>
#include <vector>

#include "engine/ContentHash.h"
#include "engine/RunHistory.h"
#include "platform/ContentStream.h"

namespace korvane {

std::uint64_t MoveKey(const std::string& from, const std::string& to) {
  ContentHash key;
  key.Add(from);
  key.Add(std::string_view("\0", 1));
  key.Add(to);
  return key.Value();
}

void JournalRecords::Read(FileSystem& fs) {
  read_ = true;
  // Without a history, nothing is recorded: every taken name is someone else's. A dry run asks
  // too, and makes no folder.
  std::string folder;
  std::vector<Journal> runs;
  if (fs.StateFolder(folder, false) != kSuccess || ReadRuns(fs, folder, runs) != kSuccess) return;
  for (const Journal& run : runs) {
    if (run.undone || run.path == own_) continue;
    // Read through first; then only the moves that did not stay after all.
    JournalEntries entries;
    entries.Start(fs, run, [](const JournalEntry&) {});
    for (std::vector<JournalEntry> group; entries.Previous(1024, group);)
      for (const JournalEntry& entry : group)
        records_.emplace(MoveKey(entry.oldPath, entry.newPath),
                         Record{entry.kind, entry.moved, entry.rewrite.size, entry.rewrite.hash});
  }
}

namespace {
// The hash of a file's bytes, as the journal records a rewritten ghost's.
ErrorCode HashOf(FileSystem& fs, const std::string& path, std::uint64_t& hash) {
  std::unique_ptr<SourceFile> file;
  if (ErrorCode code = fs.OpenSource(path, file)) return code;
  ContentHash bytes;
  if (ErrorCode code = Stream(*file, nullptr, [&bytes](std::string_view chunk, bool) {
        bytes.Add(chunk);
        return ErrorCode(kSuccess);
      }))
    return code;
  hash = bytes.Value();
  return kSuccess;
}
}  // namespace

ErrorCode JournalRecords::Landed(FileSystem& fs, const std::string& from, const std::string& to,
                                 const EntryStatus& now, bool& landed) {
  landed = false;
  if (!read_) Read(fs);
  const auto [first, last] = records_.equal_range(MoveKey(from, to));
  std::optional<std::uint64_t> hash;
  for (auto at = first; at != last; ++at) {
    const Record& record = at->second;
    if (record.kind == JournalEntry::Kind::kMoved) {
      // A journal of the first version recorded no status: nothing proves its file.
      landed = record.moved && record.moved->kind == now.kind && record.moved->size == now.size &&
               record.moved->modified == now.modified;
    } else if (now.kind == EntryStatus::Kind::kFile && now.size == record.size) {
      if (!hash)
        if (ErrorCode code = HashOf(fs, to, hash.emplace())) return code;
      landed = *hash == record.hash;
    }
    if (landed) return kSuccess;
  }
  return kSuccess;
}

}  // namespace korvane
