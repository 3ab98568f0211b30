#include "engine/Journal.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <utility>

#include "engine/ContentHash.h"
#include "engine/GhostSets.h"
#include "engine/JournalLine.h"
#include "engine/TagInsertion.h"
#include "platform/Path.h"

namespace korvane {

namespace {
constexpr std::string_view kMagic = "korvane-journal";
// The version written. The earlier ones, still read: the first two wrote absolute paths, and the
// first one's moved ghosts carry no status; the third recorded no places of folders; none before
// the fifth tagged its fields; none before the sixth said which ghosts stayed after all; none
// before this one recorded a rewritten ghost's time or an old ghost folder's owner.
constexpr int kVersion = 7;
constexpr std::string_view kRewritten = "rewritten";
constexpr std::string_view kMoved = "moved";
constexpr std::string_view kBatch = "batch";
constexpr std::string_view kStayed = "stayed";
constexpr std::string_view kMade = "made";
constexpr std::string_view kStopped = "stopped";
constexpr std::string_view kDiskWasFull = "full";
constexpr std::string_view kFolder = "folder";
constexpr std::string_view kPlace = "place";
constexpr std::string_view kUndone = "undone";
constexpr std::string_view kSummary = "summary";
constexpr std::string_view kExtension = ".journal";
constexpr std::string_view kUndoneExtension = ".undone";
constexpr std::string_view kSummaryExtension = ".summary";
constexpr std::string_view kUndoJournalExtension = ".undo";

// What names the move of a journal's entry, for the line that says it stayed after all.
std::string StayedKey(std::string_view oldPath, std::string_view newPath) {
  std::string key;
  key.reserve(oldPath.size() + newPath.size() + 1);
  key.append(oldPath).append(1, '\0').append(newPath);
  return key;
}

// Makes a path as the journal writes it, in place: relative to root, its separators '/'. A path
// the run found elsewhere (a search gives absolute paths, for a root given relative to the
// working folder) is written whole, as the first versions wrote every path.
void MakeRelative(const std::string& root, std::string& path) {
  const std::optional<std::string_view> below = PathBelow(root, path);
  if (!below) return;
  path.erase(0, static_cast<std::size_t>(below->data() - path.data()));
  if constexpr (kSeparator != '/') std::replace(path.begin(), path.end(), kSeparator, '/');
}

// A path of the journal put back under its root, unless it is whole. What it holds is not checked
// here: an undo takes only plain ghost names in the ghost folders of the run's installations.
std::string UnderRoot(const std::string& root, std::string relative) {
  if (IsAbsolute(relative)) return relative;
  if constexpr (kSeparator != '/') std::replace(relative.begin(), relative.end(), '/', kSeparator);
  return JoinPath(root, relative);
}

// The path, from under one root to under another; unchanged when it is not under from.
void MoveUnder(std::string& path, const std::string& from, const std::string& to) {
  if (const std::optional<std::string_view> below = PathBelow(from, path))
    path = JoinPath(to, *below);
}

// Only what a run puts into a first word: an undo takes exactly that much out.
bool KnownInsertion(std::string_view insertion) {
  return std::any_of(std::begin(kGhostSets), std::end(kGhostSets),
                     [&](const GhostSet* set) { return insertion == TagText(set->tag); });
}

// A moved ghost's line: 3 fields in the first version, 6 in the next two, 7 since.
bool ParseEntry(const std::vector<std::string>& fields, std::size_t movedFields,
                JournalEntry& entry) {
  if (fields[0] == kMoved && fields.size() == movedFields) {
    entry = {JournalEntry::Kind::kMoved, fields[1], fields[2], {}, {}, 0};
    if (movedFields == 3) return true;
    EntryStatus& moved = entry.moved.emplace();
    return ParseKind(fields[3], moved.kind) && ParseNumber(fields[4], moved.size) &&
           ParseNumber(fields[5], moved.modified) &&
           (movedFields == 6 || ParseNumber(fields[6], entry.permissions, 8));
  }
  if (fields[0] != kRewritten || fields.size() != 9) return false;
  entry = {JournalEntry::Kind::kRewritten, fields[1], fields[2], {}, {}, 0};
  UndoRewrite::Record& record = entry.rewrite;
  record.readOnly = fields[3] == "1";
  if (!KnownInsertion(fields[4])) return false;
  record.insertion = fields[4];
  const std::optional<LineEnds> lineEnds = LineEnds::FromText(fields[6]);
  if (!lineEnds) return false;
  record.lineEnds = *lineEnds;
  return ParseNumber(fields[5], record.insertAt) && ParseNumber(fields[7], record.size) &&
         ParseNumber(fields[8], record.hash, 16);
}

// The new ghost folder, made by the run.
struct MadeFolder {
  std::string path;
};

// A ghost of an earlier line of the journal whose move did not take place after all: it stayed.
struct StayedMove {
  std::string oldPath;
  std::string newPath;
};

// Why the run stopped before its end, when it could still say so: kDiskWasFull.
struct StoppedRun {
  std::string reason;
};

// The batch-closing line's record.
struct BatchEnd {
  std::size_t ghosts = 0;
};

// What a listing needs of a journal, kept beside it, and what tells whether it still matches the
// journal: the journal's size, modification time and last line's check when it was written.
struct JournalSummary {
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::string end;
  JournalHeader header;
  std::size_t ghosts = 0;
  bool undone = false;  // a line of the journal says so (an undo marks it beside the journal now)
  bool damaged = false;
  bool diskFull = false;
};

// A line's record, and the version of the journal it is in: the fields a later version added.
template <typename Record>
struct Versioned {
  Record& record;
  int version = 0;
};

// A field that a version added, always there from that version on.
template <typename Value>
Value& Added(std::optional<Value>& value) {
  return value ? *value : value.emplace();
}

}  // namespace

// The fields of each line, found by the line format (EncodeLine, DecodeLine) in this namespace.
template <typename Fields>
void Describe(Fields& field, JournalHeader& header) {
  field("time", header.time);
  field("old", header.oldRoot);
  field("new", header.newRoot);
}

template <typename Fields>
void Describe(Fields& field, Versioned<RecordedFolder>& line) {
  RecordedFolder& folder = line.record;
  field("path", folder.path);
  field("mode", Octal{folder.permissions});
  if (line.version < 7) return;
  field("owner", Added(folder.owner));
  field("group", Added(folder.group));
}

template <typename Fields>
void Describe(Fields& field, FolderPlace& place) {
  field("path", place.path);
  field("real", place.real);
}

template <typename Fields>
void Describe(Fields& field, Versioned<JournalEntry>& line) {
  JournalEntry& entry = line.record;
  field("old", entry.oldPath);
  field("new", entry.newPath);
  if (entry.kind == JournalEntry::Kind::kMoved) {
    EntryStatus& moved = entry.moved ? *entry.moved : entry.moved.emplace();
    field("kind", moved.kind);
    field("size", moved.size);
    field("modified", moved.modified);
    field("mode", Octal{entry.permissions});
    return;
  }
  UndoRewrite::Record& record = entry.rewrite;
  field("readonly", record.readOnly);
  field("insertion", record.insertion);
  field("at", record.insertAt);
  field("ends", record.lineEnds);
  field("size", record.size);
  field("hash", Hexadecimal{record.hash});
  if (line.version < 7) return;
  field("modified", Added(record.modified));
  field("id", Added(record.id));
}

template <typename Fields>
void Describe(Fields& field, MadeFolder& made) {
  field("path", made.path);
}

template <typename Fields>
void Describe(Fields& field, StayedMove& stayed) {
  field("old", stayed.oldPath);
  field("new", stayed.newPath);
}

template <typename Fields>
void Describe(Fields& field, StoppedRun& stopped) {
  field("reason", stopped.reason);
}

template <typename Fields>
void Describe(Fields& field, BatchEnd& batch) {
  field("ghosts", batch.ghosts);
}

template <typename Fields>
void Describe(Fields& field, JournalSummary& summary) {
  field("size", summary.size);
  field("modified", summary.modified);
  field("end", summary.end);
  Describe(field, summary.header);
  field("ghosts", summary.ghosts);
  field("undone", summary.undone);
  field("damaged", summary.damaged);
  field("full", summary.diskFull);
}

namespace {

// A file beside the journal: its name with another extension.
std::string Beside(std::string_view path, std::string_view extension) {
  if (path.ends_with(kExtension)) path.remove_suffix(kExtension.size());
  return std::string(path) + std::string(extension);
}

std::string UndoneMarkPath(std::string_view path) { return Beside(path, kUndoneExtension); }

// Whether the mark of an undo, in its own file, says the run was undone.
bool MarkedUndone(FileSystem& fs, const std::string& path) {
  std::string bytes;
  std::vector<std::string> fields;
  return fs.ReadSmallFile(UndoneMarkPath(path), bytes) == kSuccess && bytes.ends_with('\n') &&
         SplitLine(std::string_view(bytes).substr(0, bytes.size() - 1), fields) &&
         fields[0] == kUndone;
}

// A run is named after its start in UTC and a sequence number one past every earlier run's, and
// runs are ordered by that number: neither a time zone nor a clock set back reorders them.
std::string RunId(std::int64_t time) {
  const std::time_t seconds = static_cast<std::time_t>(time);
  char text[32] = "run";
  if (const std::tm* utc = std::gmtime(&seconds))
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", utc);
  return text;
}

// The sequence number in a journal's name, as its decimal digits: zero-padded to six, never beyond.
// Numbers have no bound, so that no name, however large its number, makes a later run's number
// wrap. None in a name this program does not write, such as the local times of the first version.
std::optional<std::string_view> Sequence(std::string_view path) {
  path = NameOf(path);
  if (!path.ends_with(kExtension)) return std::nullopt;
  path.remove_suffix(kExtension.size());
  // The run's start, then its number: 'd' stands for a digit.
  constexpr std::string_view kStart = "ddddddddTddddddZ-";
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (path.size() < kStart.size() + 6) return std::nullopt;
  for (std::size_t at = 0; at < path.size(); ++at) {
    const char shape = at < kStart.size() ? kStart[at] : 'd';
    if (shape == 'd' ? !isDigit(path[at]) : path[at] != shape) return std::nullopt;
  }
  const std::string_view number = path.substr(kStart.size());
  if (number.size() > 6 && number.front() == '0') return std::nullopt;
  return number;
}

// Whether one sequence number is less than another. Only numbers of six digits start with a zero.
bool Less(std::string_view a, std::string_view b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The number after: "000009" gives "000010", "999999" gives "1000000".
void Increment(std::string& number) {
  for (auto digit = number.rbegin(); digit != number.rend(); ++digit) {
    if (*digit != '9') {
      ++*digit;
      return;
    }
    *digit = '0';
  }
  number.insert(number.begin(), '1');
}
// The check of the last line of a journal's bytes.
std::string_view LastCheck(std::string_view bytes) {
  return bytes.size() < 17 ? std::string_view() : bytes.substr(bytes.size() - 17, 16);
}

// A summary is only a shortcut: one that cannot be written leaves the journal to be read whole.
// It is not flushed either: one cut short by a crash fails its check.
void WriteSummary(FileSystem& fs, const std::string& path, JournalSummary summary) {
  const std::string summaryPath = Beside(path, kSummaryExtension);
  if (fs.EntryExists(summaryPath) == kSuccess) fs.Remove(summaryPath);
  std::unique_ptr<AppendFile> file;
  if (fs.OpenAppendFile(summaryPath, true, file) != kSuccess) return;
  std::string line;
  EncodeLine(line, {kSummary}, summary);
  file->Append(line);
}

// The check of the last line of a journal file, read from its end.
std::string LastCheck(SourceFile& file) {
  constexpr std::size_t kLength = 17;
  const std::uint64_t size = file.Status().size;
  std::string tail;
  std::string_view chunk;
  bool fromHole = false;
  while (size >= kLength && tail.size() < kLength &&
         file.ChunkAt(size - kLength + tail.size(), chunk, fromHole) == kSuccess && !chunk.empty())
    tail.append(chunk.substr(0, kLength - tail.size()));
  return std::string(LastCheck(tail));
}

// The summary beside a journal, when it still matches the journal: of the same size, time and last
// line. A time no earlier than the summary's own could be that of a change made after the summary
// yet within the same tick of the system's clock, so that summary is not trusted.
std::optional<JournalSummary> TrustedSummary(FileSystem& fs, const std::string& path) {
  const std::string summaryPath = Beside(path, kSummaryExtension);
  std::string bytes;
  std::vector<std::string> fields;
  JournalSummary summary;
  EntryStatus written;
  std::unique_ptr<SourceFile> journal;
  if (fs.ReadSmallFile(summaryPath, bytes) != kSuccess || !bytes.ends_with('\n') ||
      !SplitLine(std::string_view(bytes).substr(0, bytes.size() - 1), fields) ||
      fields[0] != kSummary || !DecodeLine(std::span(fields).subspan(1), summary) ||
      fs.Status(summaryPath, written) != kSuccess || fs.OpenSource(path, journal) != kSuccess)
    return std::nullopt;
  const EntryStatus& status = journal->Status();
  if (status.size != summary.size || status.modified != summary.modified ||
      status.modified >= written.modified || summary.end.empty() ||
      LastCheck(*journal) != summary.end)
    return std::nullopt;
  return summary;
}

// A journal named after its file, nothing of it read yet.
void NameJournal(const std::string& path, Journal& journal) {
  journal = {};
  journal.path = path;
  journal.id = NameOf(path);
  if (journal.id.ends_with(kExtension)) journal.id.resize(journal.id.size() - kExtension.size());
}

// No line of a journal is longer than two of the longest paths a system makes, escaped: a longer
// one is damage, and is not held.
constexpr std::size_t kLongestLine = 4u << 20;

// Where a reading stands after a line: how many bytes of whole lines it took, and their check.
struct Mark {
  std::uint64_t offset = 0;
  ContentHash taken;
};

// Reads a journal's bytes as they come, in chunks of any size: its header, then its entries a
// whole batch at a time, each batch handed on once its closing line is read (in a journal of the
// first version, which closes none, each entry alone). It stops at the first line that is cut
// short, fails its check or is out of place: that line and every one after it are damaged.
class JournalParser {
 public:
  // Given the header, the entries of each whole batch (none after the header line), the moves of
  // earlier entries that the batch says stayed (StayedKey), and where the reading stands after the
  // line that closed them.
  using Batch = std::function<void(const JournalHeader& header, std::vector<JournalEntry>& entries,
                                   const std::vector<std::string>& stayed, const Mark& after)>;

  explicit JournalParser(Batch batch) : handOn_(std::move(batch)) {}
  // Goes on from a mark after the header, in a journal of that version and header.
  JournalParser(Batch batch, int version, JournalHeader header, const Mark& mark)
      : handOn_(std::move(batch)),
        header_(std::move(header)),
        headerRead_(true),
        version_(version),
        mark_(mark) {}

  // Takes the next bytes; false once it stopped.
  bool Add(std::string_view bytes);
  // What the lines said of the journal: its header and whether it is undone; damaged unless
  // every byte given was read into whole lines of a header and of whole batches.
  void Into(Journal& journal) const {
    journal.header = header_;
    journal.headerRead = headerRead_;
    journal.undone = undone_;
    journal.diskFull = diskFull_;
    journal.damaged =
        stopped_ || !cut_.empty() || !batch_.empty() || !stayed_.empty() || !headerRead_;
  }
  int Version() const { return version_; }

 private:
  bool Take(std::string_view line);
  void HandOn(std::vector<JournalEntry>& entries) { handOn_(header_, entries, stayed_, mark_); }

  Batch handOn_;
  JournalHeader header_;
  bool headerRead_ = false;
  bool undone_ = false;
  bool diskFull_ = false;
  int version_ = 0;
  Mark mark_;
  bool stopped_ = false;
  std::string cut_;  // the start of a line that the bytes given so far cut short
  std::vector<std::string> fields_;
  std::vector<JournalEntry> batch_;  // the entries of the batch not yet closed
  std::vector<std::string> stayed_;  // and the moves it says stayed
};

bool JournalParser::Add(std::string_view bytes) {
  while (!stopped_ && !bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
      stopped_ = cut_.size() + bytes.size() > kLongestLine;
      if (!stopped_) cut_.append(bytes);
      break;
    }
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    if (!cut_.empty()) {
      cut_.append(line);
      line = cut_;
    }
    stopped_ = !Take(line);
    cut_.clear();
  }
  return !stopped_;
}

bool JournalParser::Take(std::string_view line) {
  const std::vector<std::string>& fields = fields_;
  if (line.size() > kLongestLine || !SplitLine(line, fields_)) return false;
  mark_.offset += line.size() + 1;
  mark_.taken.Add(line);
  mark_.taken.Add("\n");
  const bool tagged = version_ >= 5;
  const std::span<const std::string> tags = std::span(fields).subspan(1);
  JournalHeader& header = header_;
  if (!headerRead_) {
    if (fields.size() < 2 || fields[0] != kMagic || fields[1].size() != 1 || fields[1][0] < '1' ||
        fields[1][0] > '0' + kVersion)
      return false;
    version_ = fields[1][0] - '0';
    if (version_ >= 5 ? !DecodeLine(tags.subspan(1), header)
                      : fields.size() != 5 || !ParseNumber(fields[2], header.time))
      return false;
    if (version_ < 5) {
      header.oldRoot = fields[3];
      header.newRoot = fields[4];
    }
    headerRead_ = true;
    std::vector<JournalEntry> none;
    HandOn(none);
  } else if (fields[0] == kUndone) {
    undone_ = true;
  } else if (fields[0] == kFolder && version_ >= 3) {
    RecordedFolder& folder = header.oldFolders.emplace_back();
    Versioned<RecordedFolder> line{folder, version_};
    if (tagged ? !DecodeLine(tags, line)
               : fields.size() != 3 || !ParseNumber(fields[2], folder.permissions, 8))
      return false;
    folder.path = UnderRoot(header.oldRoot, tagged ? std::move(folder.path) : fields[1]);
  } else if (fields[0] == kPlace && version_ >= 4) {
    FolderPlace& place = header.places.emplace_back();
    if (tagged ? !DecodeLine(tags, place) : fields.size() != 3) return false;
    if (!tagged) place = {fields[1], fields[2]};
  } else if (fields[0] == kBatch && version_ >= 2) {
    BatchEnd closing;
    if (tagged ? !DecodeLine(tags, closing)
               : fields.size() != 2 || !ParseNumber(fields[1], closing.ghosts))
      return false;
    if (closing.ghosts != batch_.size()) return false;
    HandOn(batch_);
    batch_.clear();
    stayed_.clear();
  } else if (fields[0] == kMade && version_ >= 6) {
    MadeFolder made;
    if (!DecodeLine(tags, made)) return false;
    header.madeFolder = UnderRoot(header.newRoot, std::move(made.path));
  } else if (fields[0] == kStopped && version_ >= 6 && batch_.empty()) {
    StoppedRun stopped;
    if (!DecodeLine(tags, stopped)) return false;
    diskFull_ = stopped.reason == kDiskWasFull;
  } else if (fields[0] == kStayed && version_ >= 6) {
    StayedMove stayed;
    if (!DecodeLine(tags, stayed)) return false;
    stayed_.push_back(StayedKey(UnderRoot(header.oldRoot, std::move(stayed.oldPath)),
                                UnderRoot(header.newRoot, std::move(stayed.newPath))));
  } else {
    JournalEntry entry;
    entry.kind = fields[0] == kMoved ? JournalEntry::Kind::kMoved : JournalEntry::Kind::kRewritten;
    Versioned<JournalEntry> line{entry, version_};
    if (tagged ? (fields[0] != kMoved && fields[0] != kRewritten) || !DecodeLine(tags, line) ||
                     (entry.kind == JournalEntry::Kind::kRewritten &&
                      !KnownInsertion(entry.rewrite.insertion))
               : !ParseEntry(fields,
                             version_ == 1  ? 3
                             : version_ < 4 ? 6
                                            : 7,
                             entry))
      return false;
    if (version_ >= 3) {
      entry.oldPath = UnderRoot(header.oldRoot, std::move(entry.oldPath));
      entry.newPath = UnderRoot(header.newRoot, std::move(entry.newPath));
    }
    if (version_ > 1) {
      batch_.push_back(std::move(entry));
    } else {
      std::vector<JournalEntry> alone(1, std::move(entry));
      HandOn(alone);
    }
  }
  return true;
}

// Opens a journal file to be read a chunk at a time; one far larger than any run writes is
// refused unread.
ErrorCode OpenJournal(FileSystem& fs, const std::string& path, std::unique_ptr<SourceFile>& file) {
  if (ErrorCode code = fs.OpenStateFile(path, file)) return code;
  if (file->Status().size <= kSmallFileLimit) return kSuccess;
  file.reset();
  return kTooLarge;
}

// Gives the parser the file's bytes from begin up to end, a chunk at a time, until it stops.
ErrorCode ParseFile(SourceFile& file, std::uint64_t begin, std::uint64_t end,
                    JournalParser& parser) {
  std::string_view chunk;
  bool fromHole = false;
  for (std::uint64_t offset = begin; offset < end; offset += chunk.size()) {
    if (ErrorCode code = file.ChunkAt(offset, chunk, fromHole)) return code;
    if (chunk.empty()) break;
    chunk = chunk.substr(
        0, static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), end - offset)));
    if (!parser.Add(chunk)) break;
  }
  return kSuccess;
}

// Moves a header's folders from under its roots to under others, which it then names.
void RelocateHeader(JournalHeader& header, const std::string& oldRoot, const std::string& newRoot) {
  for (RecordedFolder& folder : header.oldFolders) MoveUnder(folder.path, header.oldRoot, oldRoot);
  MoveUnder(header.madeFolder, header.newRoot, newRoot);
  for (FolderPlace& place : header.places)
    for (std::string* path : {&place.path, &place.real}) {
      MoveUnder(*path, header.oldRoot, oldRoot);
      MoveUnder(*path, header.newRoot, newRoot);
    }
  header.oldRoot = oldRoot;
  header.newRoot = newRoot;
}

// Moves an entry from under the roots of one header to under those of another.
void RelocateEntry(JournalEntry& entry, const JournalHeader& from, const JournalHeader& to) {
  MoveUnder(entry.oldPath, from.oldRoot, to.oldRoot);
  MoveUnder(entry.newPath, from.newRoot, to.newRoot);
}
}  // namespace

ErrorCode JournalWriter::Create(FileSystem& fs, const std::string& folder,
                                const JournalHeader& header) {
  std::vector<std::string> earlier;
  if (ErrorCode code = ListJournals(fs, folder, earlier)) return code;
  // Listed in the order of their numbers, the last one's is the largest.
  std::string sequence = "000000";
  for (const std::string& path : earlier)
    if (const std::optional<std::string_view> number = Sequence(path)) sequence = *number;
  // Another run may take the next number first.
  const std::string stem = folder + kSeparator + RunId(header.time) + "-";
  ErrorCode code = kSuccess;
  for (int attempt = 0; attempt < 100; ++attempt) {
    Increment(sequence);
    path_ = stem + sequence + std::string(kExtension);
    code = fs.OpenAppendFile(path_, true, file_);
    if (code != kFileExists) break;
  }
  fs_ = &fs;
  header_ = header;
  ghosts_ = 0;
  written_ = 0;
  stayed_.clear();
  failed_ = kSuccess;
  std::string lines;
  const std::string version = std::to_string(kVersion);
  EncodeLine(lines, {kMagic, version}, header_);
  for (const RecordedFolder& folder : header.oldFolders) {
    RecordedFolder written = folder;
    MakeRelative(header.oldRoot, written.path);
    Versioned<RecordedFolder> line{written, kVersion};
    EncodeLine(lines, {kFolder}, line);
  }
  for (FolderPlace place : header.places) EncodeLine(lines, {kPlace}, place);
  if (!header.madeFolder.empty()) {
    MadeFolder made{header.madeFolder};
    MakeRelative(header.newRoot, made.path);
    EncodeLine(lines, {kMade}, made);
  }
  if (code == kSuccess) code = file_->Append(lines);
  if (code == kSuccess) code = file_->Flush();
  if (code == kSuccess) {
    written_ = lines.size();
    return kSuccess;
  }
  // A journal that is not on the disk whole is none: no empty or cut one stays behind.
  if (file_) {
    file_.reset();
    fs.Remove(path_);
  }
  path_.clear();
  return code;
}

void JournalWriter::Stayed(std::string oldPath, std::string newPath) {
  if (failed_ != kSuccess) return;
  MakeRelative(header_.oldRoot, oldPath);
  MakeRelative(header_.newRoot, newPath);
  StayedMove stayed{std::move(oldPath), std::move(newPath)};
  EncodeLine(stayed_, {kStayed}, stayed);
  ++stayedGhosts_;
}

ErrorCode JournalWriter::Append(std::string_view lines) {
  if (failed_ != kSuccess) return failed_;
  failed_ = file_->Append(lines);
  if (failed_ == kSuccess) {
    written_ += lines.size();
    return kSuccess;
  }
  // What a full disk let through of these lines goes: the journal stays whole before them. The
  // room that freed, if any, says why the run stopped there.
  file_->CutBack(written_);
  if (failed_ == kDiskFull) {
    StoppedRun stopped{std::string(kDiskWasFull)};
    std::string line;
    EncodeLine(line, {kStopped}, stopped);
    if (file_->Append(line) == kSuccess && file_->Flush() == kSuccess)
      written_ += line.size();
    else
      file_->CutBack(written_);
  }
  return failed_;
}

ErrorCode JournalWriter::AppendStayed() {
  if (stayed_.empty()) return kSuccess;
  // The moves that stayed close a batch of no entries of their own.
  BatchEnd none{0};
  EncodeLine(stayed_, {kBatch}, none);
  const ErrorCode code = Append(stayed_);
  if (code == kSuccess) ghosts_ -= std::min(ghosts_, stayedGhosts_);
  stayed_.clear();
  stayedGhosts_ = 0;
  return code;
}

ErrorCode JournalWriter::Add(std::vector<JournalEntry> entries) {
  // The last batch's moves that stayed go with this one's lines, and reach the disk with them.
  if (ErrorCode code = AppendStayed()) return code;
  // The lines of a batch go in one write, made in one allocation most times: a line holds its
  // two paths and about a hundred bytes more.
  std::string lines;
  std::size_t expected = 0;
  for (const JournalEntry& entry : entries) expected += entry.oldPath.size() + entry.newPath.size();
  lines.reserve(expected + 128 * (entries.size() + 1));
  for (JournalEntry& entry : entries) {
    MakeRelative(header_.oldRoot, entry.oldPath);
    MakeRelative(header_.newRoot, entry.newPath);
    Versioned<JournalEntry> line{entry, kVersion};
    EncodeLine(lines, {entry.kind == JournalEntry::Kind::kMoved ? kMoved : kRewritten}, line);
  }
  BatchEnd batch{entries.size()};
  EncodeLine(lines, {kBatch}, batch);
  if (ErrorCode code = Append(lines)) return code;
  ghosts_ += entries.size();
  return kSuccess;
}

ErrorCode JournalWriter::Flush() {
  if (failed_ == kSuccess) failed_ = file_->Flush();
  return failed_;
}

void JournalWriter::Finish() {
  if (!file_) return;
  if (AppendStayed() == kSuccess) Flush();
  // Closed first: some systems set a file's time only as it closes.
  file_.reset();
  std::unique_ptr<SourceFile> journal;
  if (failed_ != kSuccess || fs_->OpenSource(path_, journal) != kSuccess) return;
  const EntryStatus& status = journal->Status();
  WriteSummary(*fs_, path_, {status.size, status.modified, LastCheck(*journal), header_, ghosts_});
}

void RelocateJournal(Journal& journal, const std::string& oldRoot, const std::string& newRoot) {
  const JournalHeader recorded = journal.header;
  RelocateHeader(journal.header, oldRoot, newRoot);
  for (JournalEntry& entry : journal.entries) RelocateEntry(entry, recorded, journal.header);
  journal.relocated = true;
}

ErrorCode MarkUndone(FileSystem& fs, const std::string& path, std::int64_t time) {
  if (MarkedUndone(fs, path)) return kSuccess;
  // A mark cut short by a crash is written again.
  const std::string markPath = UndoneMarkPath(path);
  if (fs.EntryExists(markPath) == kSuccess) fs.Remove(markPath);
  std::unique_ptr<AppendFile> file;
  ErrorCode code = fs.OpenAppendFile(markPath, true, file);
  if (code == kSuccess) code = file->Append(Line({kUndone, std::to_string(time)}));
  if (code == kSuccess) code = file->Flush();
  // A mark that could not be written whole must not stay.
  if (code != kSuccess && file) fs.Remove(markPath);
  return code;
}

std::string UndoJournalPath(std::string_view path) { return Beside(path, kUndoJournalExtension); }

ErrorCode ParseJournal(std::string_view bytes, Journal& journal) {
  journal.entries.clear();
  std::set<std::string> stayed;
  JournalParser parser([&](const JournalHeader&, std::vector<JournalEntry>& batch,
                           const std::vector<std::string>& gone, const Mark&) {
    std::move(batch.begin(), batch.end(), std::back_inserter(journal.entries));
    stayed.insert(gone.begin(), gone.end());
  });
  parser.Add(bytes);
  parser.Into(journal);
  std::erase_if(journal.entries, [&](const JournalEntry& entry) {
    return stayed.contains(StayedKey(entry.oldPath, entry.newPath));
  });
  journal.ghosts = journal.entries.size();
  return journal.headerRead ? kSuccess : kInvalidData;
}

ErrorCode ReadJournal(FileSystem& fs, const std::string& path, Journal& journal) {
  NameJournal(path, journal);
  journal.damaged = true;
  std::string bytes;
  if (ErrorCode code = fs.ReadSmallFile(path, bytes)) {
    journal.readError = code;
    return code;
  }
  const ErrorCode code = ParseJournal(bytes, journal);
  if (!journal.undone) journal.undone = MarkedUndone(fs, path);
  return code;
}

ErrorCode ReadJournalSummary(FileSystem& fs, const std::string& path, Journal& journal) {
  if (std::optional<JournalSummary> summary = TrustedSummary(fs, path)) {
    NameJournal(path, journal);
    journal.header = std::move(summary->header);
    journal.ghosts = summary->ghosts;
    journal.undone = summary->undone || MarkedUndone(fs, path);
    journal.damaged = summary->damaged;
    journal.diskFull = summary->diskFull;
    journal.headerRead = true;
    return kSuccess;
  }
  // Its size and time before it is read: a summary must not vouch for bytes written since.
  EntryStatus before;
  const bool known = fs.Status(path, before) == kSuccess;
  NameJournal(path, journal);
  journal.damaged = true;
  // Read a chunk at a time, its ghosts counted, none of them held.
  std::unique_ptr<SourceFile> file;
  ErrorCode code = OpenJournal(fs, path, file);
  JournalParser parser([&](const JournalHeader&, std::vector<JournalEntry>& batch,
                           const std::vector<std::string>& stayed, const Mark&) {
    journal.ghosts += batch.size();
    journal.ghosts -= std::min(journal.ghosts, stayed.size());
  });
  if (code == kSuccess) code = ParseFile(*file, 0, file->Status().size, parser);
  if (code != kSuccess) {
    NameJournal(path, journal);
    journal.damaged = true;
    journal.readError = code;
    return code;
  }
  parser.Into(journal);
  code = journal.headerRead ? kSuccess : kInvalidData;
  if (code == kSuccess && known && before.size == file->Status().size)
    WriteSummary(fs, path,
                 {before.size, before.modified, LastCheck(*file), journal.header, journal.ghosts,
                  journal.undone, journal.damaged, journal.diskFull});
  if (!journal.undone) journal.undone = MarkedUndone(fs, path);
  return code;
}

ErrorCode JournalEntries::Start(FileSystem& fs, const Journal& journal, const Each& each) {
  segments_.clear();
  segment_.clear();
  stayed_.clear();
  file_.reset();
  if (journal.entries.size() >= journal.ghosts) {
    whole_ = &journal;
    left_ = journal.entries.size();
    header_ = journal.header;
    damaged_ = journal.damaged;
    for (const JournalEntry& entry : journal.entries) each(entry);
    return kSuccess;
  }
  whole_ = nullptr;
  relocated_ = journal.relocated;
  header_ = {};
  damaged_ = true;
  if (ErrorCode code = OpenJournal(fs, journal.path, file_)) return code;
  // Groups of whole batches, each read again later as one: large enough to be few, small enough
  // to be held.
  constexpr std::size_t kSegmentEntries = 1024;
  // The header as the undo takes it: its roots as soon as they are read, for the entries, and its
  // folders once every line before the entries is read too.
  const auto take = [&](const JournalHeader& header) {
    recorded_ = header;
    header_ = header;
    // The ghosts go where the journal given was put.
    if (relocated_) RelocateHeader(header_, journal.header.oldRoot, journal.header.newRoot);
  };
  Segment open;
  bool headerRead = false;
  JournalParser parser([&](const JournalHeader& header, std::vector<JournalEntry>& batch,
                           const std::vector<std::string>& stayed, const Mark& after) {
    if (!headerRead) take(header);
    headerRead = true;
    stayed_.insert(stayed.begin(), stayed.end());
    for (JournalEntry& entry : batch) {
      Place(entry);
      each(entry);
    }
    open.entries += batch.size();
    open.end = after.offset;
    open.after = after.taken.Value();
    if (open.entries > 0 && open.entries < kSegmentEntries) return;
    if (open.entries > 0) segments_.push_back(open);
    open = {after.offset, after.offset, 0, after.taken, after.taken.Value()};
  });
  const ErrorCode code = ParseFile(*file_, 0, file_->Status().size, parser);
  if (open.entries > 0) segments_.push_back(open);
  Journal read;
  parser.Into(read);
  if (headerRead) {
    take(read.header);
  } else {
    header_ = read.header;
  }
  version_ = parser.Version();
  damaged_ = read.damaged || code != kSuccess;
  return code;
}

void JournalEntries::Place(JournalEntry& entry) const {
  if (relocated_) RelocateEntry(entry, recorded_, header_);
}

bool JournalEntries::Previous(std::size_t most, std::vector<JournalEntry>& entries) {
  entries.clear();
  if (whole_ != nullptr) {
    for (; left_ > 0 && entries.size() < most; --left_)
      entries.push_back(whole_->entries[left_ - 1]);
    return !entries.empty();
  }
  while (entries.size() < most && (!segment_.empty() || ReadSegment())) {
    entries.push_back(std::move(segment_.back()));
    segment_.pop_back();
  }
  return !entries.empty();
}

bool JournalEntries::ReadSegment() {
  if (segments_.empty()) return false;
  const Segment segment = segments_.back();
  segments_.pop_back();
  Mark reached{segment.begin, segment.before};
  std::size_t read = 0;
  JournalParser parser(
      [&](const JournalHeader&, std::vector<JournalEntry>& batch, const std::vector<std::string>&,
          const Mark& after) {
        read += batch.size();
        for (JournalEntry& entry : batch) {
          // A move that stayed after all has nothing to undo.
          if (stayed_.contains(StayedKey(entry.oldPath, entry.newPath))) continue;
          Place(entry);
          segment_.push_back(std::move(entry));
        }
        reached = after;
      },
      version_, recorded_, reached);
  if (ParseFile(*file_, segment.begin, segment.end, parser) == kSuccess &&
      reached.offset == segment.end && reached.taken.Value() == segment.after &&
      read == segment.entries)
    return true;
  // Bytes that changed since they were read through, and were checked then, are not undone:
  // neither are the entries before them.
  segment_.clear();
  segments_.clear();
  damaged_ = true;
  return false;
}

ErrorCode ListJournals(FileSystem& fs, const std::string& folder, std::vector<std::string>& paths) {
  std::vector<FoundFile> found;
  paths.clear();
  // A search through a file finds nothing; the runs would be lost from sight.
  EntryStatus status;
  if (ErrorCode code = fs.Status(folder, status)) return code;
  if (status.kind != EntryStatus::Kind::kFolder) return kNotFolder;
  if (ErrorCode code = fs.Find(folder + kSeparator + "*" + std::string(kExtension), found))
    return code;
  for (const FoundFile& file : found) paths.push_back(file.path);
  std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    const std::optional<std::string_view> first = Sequence(a), second = Sequence(b);
    // The journals of the first version were all written before any of today's.
    if (first.has_value() != second.has_value()) return !first.has_value();
    if (first && *first != *second) return Less(*first, *second);
    return a < b;
  });
  return kSuccess;
}

}  // namespace korvane
