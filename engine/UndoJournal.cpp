#include "engine/UndoJournal.h"

#include <span>
#include <string_view>

#include "engine/JournalLine.h"
#include "engine/RecordedMoves.h"

namespace korvane {

namespace {
constexpr std::string_view kBack = "back";
constexpr std::string_view kStayed = "stayed";

// A ghost about to go back, and what lands under its old name.
struct MoveBack {
  std::string from;
  std::string to;
  EntryStatus landed;
};

// A move back that failed after all.
struct StayedBack {
  std::string from;
  std::string to;
};
}  // namespace

// The fields of each line, found by the line format (EncodeLine, DecodeLine) in this namespace.
template <typename Fields>
void Describe(Fields& field, MoveBack& move) {
  field("from", move.from);
  field("to", move.to);
  field("kind", move.landed.kind);
  field("size", move.landed.size);
  field("modified", move.landed.modified);
  field("id", move.landed.id);
}

template <typename Fields>
void Describe(Fields& field, StayedBack& stayed) {
  field("from", stayed.from);
  field("to", stayed.to);
}

namespace {
// Gives each line of a file to take, without its LF, a chunk at a time: none held longer than
// itself.
template <typename Take>
ErrorCode EachLine(SourceFile& file, Take take) {
  std::string cut;
  std::string_view chunk;
  bool fromHole = false;
  const std::uint64_t size = file.Status().size;
  for (std::uint64_t offset = 0; offset < size; offset += chunk.size()) {
    if (ErrorCode code = file.ChunkAt(offset, chunk, fromHole)) return code;
    if (chunk.empty()) break;
    for (std::string_view rest = chunk;;) {
      const std::size_t end = rest.find('\n');
      if (end == std::string_view::npos) {
        cut.append(rest);
        break;
      }
      if (cut.empty()) {
        take(rest.substr(0, end));
      } else {
        cut.append(rest.substr(0, end));
        take(std::string_view(cut));
        cut.clear();
      }
      rest.remove_prefix(end + 1);
    }
  }
  return kSuccess;
}
}  // namespace

ErrorCode UndoJournal::Open(FileSystem& fs, const std::string& runJournal) {
  path_ = UndoJournalPath(runJournal);
  written_ = 0;
  pending_.clear();
  failed_ = fs.OpenAppendFile(path_, true, file_);
  if (failed_ != kFileExists) return failed_;
  // An earlier undo's: appended to, after whatever a crash cut short in it, which then fails
  // its check alone.
  std::unique_ptr<SourceFile> earlier;
  failed_ = fs.OpenStateFile(path_, earlier);
  std::string_view last;
  bool fromHole = false;
  if (failed_ == kSuccess) written_ = earlier->Status().size;
  if (failed_ == kSuccess && written_ > 0) failed_ = earlier->ChunkAt(written_ - 1, last, fromHole);
  if (failed_ == kSuccess) failed_ = fs.OpenAppendFile(path_, false, file_);
  if (failed_ == kSuccess && written_ > 0 && !last.starts_with('\n')) pending_.push_back('\n');
  return failed_;
}

ErrorCode UndoJournal::Append(std::string& lines) {
  if (failed_ != kSuccess) return failed_;
  failed_ = file_->Append(lines);
  if (failed_ == kSuccess) failed_ = file_->Flush();
  if (failed_ == kSuccess)
    written_ += lines.size();
  else  // What a full disk let through goes: the journal stays whole before these lines.
    file_->CutBack(written_);
  lines.clear();
  return failed_;
}

ErrorCode UndoJournal::BeforeNewNames(const std::vector<MoveJob*>& moves) {
  if (!file_) return failed_;
  std::string lines = std::move(pending_);
  pending_.clear();
  for (const MoveJob* move : moves) {
    MoveBack back{move->from, move->to, move->facts.landed};
    // A rewritten copy lands as itself, not as the file it was written from.
    if (move->facts.rewritten && move->copy)
      if (ErrorCode code = move->copy->Status(back.landed)) return code;
    EncodeLine(lines, {kBack}, back);
  }
  return Append(lines);
}

void UndoJournal::AfterMoves(const std::vector<MoveJob*>& moves) {
  for (const MoveJob* move : moves) {
    if (move->result.move == kSuccess) continue;
    StayedBack stayed{move->from, move->to};
    EncodeLine(pending_, {kStayed}, stayed);
  }
}

void UndoJournal::Finish() {
  if (file_ && !pending_.empty()) Append(pending_);
  file_.reset();
}

void UndoRecords::Read(FileSystem& fs) {
  read_ = true;
  std::unique_ptr<SourceFile> file;
  if (fs.OpenStateFile(UndoJournalPath(runJournal_), file) != kSuccess) return;
  std::vector<std::string> fields;
  // A line that fails its check (cut short by a crash) is left out: it records nothing.
  EachLine(*file, [&](std::string_view line) {
    if (!SplitLine(line, fields)) return;
    const std::span<const std::string> tags = std::span(fields).subspan(1);
    if (MoveBack back; fields[0] == kBack && DecodeLine(tags, back)) {
      landed_[MoveKey(back.from, back.to)] = back.landed;
    } else if (StayedBack stayed; fields[0] == kStayed && DecodeLine(tags, stayed)) {
      landed_.erase(MoveKey(stayed.from, stayed.to));
    }
  });
}

void UndoRecords::Expect(std::span<const JournalEntry> entries) {
  expected_.clear();
  for (const JournalEntry& entry : entries)
    expected_[MoveKey(entry.newPath, entry.oldPath)] = &entry;
}

namespace {
// Whether the entry under a ghost's old name may be the ghost the run moved from and never
// removed: as the journal recorded it, and on one volume the very file under both names, as a
// rename cut short leaves it. A rewritten ghost is the very file the run read (in a journal before
// version 7, which did not record it, its bytes decide).
bool LeftByTheRun(FileSystem& fs, const JournalEntry& entry, const EntryStatus& now) {
  if (entry.kind == JournalEntry::Kind::kRewritten) {
    const UndoRewrite::Record& record = entry.rewrite;
    return now.kind == EntryStatus::Kind::kFile &&
           (!record.modified || (now.modified == *record.modified && now.id == record.id));
  }
  EntryStatus converted;
  return entry.moved && entry.moved->kind == now.kind && entry.moved->size == now.size &&
         entry.moved->modified == now.modified && fs.Status(entry.newPath, converted) == kSuccess &&
         (converted.volume != now.volume || converted.id == now.id);
}
}  // namespace

ErrorCode UndoRecords::Landed(FileSystem& fs, const std::string& from, const std::string& to,
                              const EntryStatus& now, bool& landed) {
  if (!read_) Read(fs);
  const std::uint64_t key = MoveKey(from, to);
  const auto found = landed_.find(key);
  // The very file: another with the same bytes and times is not the undo's.
  landed = found != landed_.end() && found->second.kind == now.kind &&
           found->second.size == now.size && found->second.modified == now.modified &&
           found->second.id == now.id;
  if (!landed) {
    const auto run = expected_.find(key);
    landed = run != expected_.end() && LeftByTheRun(fs, *run->second, now);
  }
  return kSuccess;
}

}  // namespace korvane
