#include "engine/Journal.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string_view>

#include "engine/ContentHash.h"
#include "engine/GhostSets.h"
#include "engine/TagInsertion.h"
#include "platform/Path.h"

namespace korvane {

namespace {
constexpr std::string_view kMagic = "korvane-journal";
constexpr std::string_view kVersion = "4";
// The earlier versions: the first two wrote absolute paths, and the first one's moved ghosts carry
// no status; the third recorded no places of folders.
constexpr std::string_view kFirstVersion = "1";
constexpr std::string_view kSecondVersion = "2";
constexpr std::string_view kThirdVersion = "3";
constexpr std::string_view kRewritten = "rewritten";
constexpr std::string_view kMoved = "moved";
constexpr std::string_view kBatch = "batch";
constexpr std::string_view kFolder = "folder";
constexpr std::string_view kPlace = "place";
constexpr std::string_view kUndone = "undone";
constexpr std::string_view kExtension = ".journal";
constexpr std::string_view kUndoneExtension = ".undone";

// Fields are separated by tabs; a field's own tabs, line ends and percent signs are escaped.
void AppendEscaped(std::string& out, std::string_view field) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::size_t plain = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c != '%' && c != '\t' && c != '\n' && c != '\r') continue;
    out.append(field.substr(plain, i - plain));
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
    plain = i + 1;
  }
  out.append(field.substr(plain));
}

bool Unescape(std::string_view field, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out.push_back(field[i]);
      continue;
    }
    unsigned value = 0;
    if (i + 2 >= field.size() ||
        std::from_chars(field.data() + i + 1, field.data() + i + 3, value, 16).ptr !=
            field.data() + i + 3)
      return false;
    out.push_back(static_cast<char>(value));
    i += 2;
  }
  return true;
}

std::string Hex(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (int digit = 15; digit >= 0; --digit, value >>= 4) text[digit] = kDigits[value & 15];
  return text;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Appends a line: its fields, then the check of everything before it, then LF.
void AppendLine(std::string& out, std::initializer_list<std::string_view> fields) {
  const std::size_t start = out.size();
  for (const std::string_view field : fields) {
    AppendEscaped(out, field);
    out += '\t';
  }
  ContentHash check;
  check.Add(std::string_view(out).substr(start));
  out += Hex(check.Value());
  out += '\n';
}

std::string Line(std::initializer_list<std::string_view> fields) {
  std::string line;
  AppendLine(line, fields);
  return line;
}

// A path as the journal writes it: relative to root, its separators '/'. A path the run found
// elsewhere (a search gives absolute paths, for a root given relative to the working folder)
// is written whole, as the first versions wrote every path.
std::string Relative(const std::string& root, const std::string& path) {
  const std::optional<std::string_view> below = PathBelow(root, path);
  if (!below) return path;
  std::string relative(*below);
  if constexpr (kSeparator != '/') std::replace(relative.begin(), relative.end(), kSeparator, '/');
  return relative;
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

// The fields of a whole line whose check holds; nothing otherwise.
bool SplitLine(std::string_view line, std::vector<std::string>& fields) {
  fields.clear();
  const std::size_t lastTab = line.rfind('\t');
  if (lastTab == std::string_view::npos) return false;
  ContentHash check;
  check.Add(line.substr(0, lastTab + 1));
  if (Hex(check.Value()) != line.substr(lastTab + 1)) return false;
  std::string_view rest = line.substr(0, lastTab);
  for (;;) {
    const std::size_t tab = rest.find('\t');
    std::string field;
    if (!Unescape(rest.substr(0, tab), field)) return false;
    fields.push_back(std::move(field));
    if (tab == std::string_view::npos) return true;
    rest.remove_prefix(tab + 1);
  }
}

constexpr std::string_view kKindNames[] = {"file", "link", "folder", "other"};

bool ParseKind(std::string_view text, EntryStatus::Kind& kind) {
  for (std::size_t at = 0; at < std::size(kKindNames); ++at)
    if (text == kKindNames[at]) {
      kind = static_cast<EntryStatus::Kind>(at);
      return true;
    }
  return false;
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
  // Only what a run puts into a first word: an undo takes exactly that much out.
  if (std::none_of(std::begin(kGhostSets), std::end(kGhostSets),
                   [&](const GhostSet* set) { return fields[4] == TagText(set->tag); }))
    return false;
  record.insertion = fields[4];
  const std::optional<LineEnds> lineEnds = LineEnds::FromText(fields[6]);
  if (!lineEnds) return false;
  record.lineEnds = *lineEnds;
  return ParseNumber(fields[5], record.insertAt) && ParseNumber(fields[7], record.size) &&
         ParseNumber(fields[8], record.hash, 16);
}

std::string UndoneMarkPath(std::string_view path) {
  if (path.ends_with(kExtension)) path.remove_suffix(kExtension.size());
  return std::string(path) + std::string(kUndoneExtension);
}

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
  const std::size_t separator = path.rfind(kSeparator);
  if (separator != std::string_view::npos) path.remove_prefix(separator + 1);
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
    if (code == kSuccess || fs.EntryExists(path_) != kSuccess) break;
  }
  if (code != kSuccess) {
    file_.reset();
    return code;
  }
  header_ = header;
  std::string lines =
      Line({kMagic, kVersion, std::to_string(header.time), header.oldRoot, header.newRoot});
  for (const RecordedFolder& folder : header.oldFolders) {
    char permissions[16];
    std::snprintf(permissions, sizeof permissions, "%o", folder.permissions);
    AppendLine(lines, {kFolder, Relative(header.oldRoot, folder.path), permissions});
  }
  for (const FolderPlace& place : header.places)
    AppendLine(lines, {kPlace, place.path, place.real});
  if ((code = file_->Append(lines))) {
    file_.reset();
    return code;
  }
  return file_->Flush();
}

ErrorCode JournalWriter::Add(const std::vector<JournalEntry>& entries) {
  if (failed_ != kSuccess) return failed_;
  // The lines of a batch go in one write.
  std::string lines;
  for (const JournalEntry& entry : entries) {
    const std::string oldPath = Relative(header_.oldRoot, entry.oldPath);
    const std::string newPath = Relative(header_.newRoot, entry.newPath);
    if (entry.kind == JournalEntry::Kind::kMoved) {
      // Numbers written in place: this runs once per ghost.
      const EntryStatus moved = entry.moved.value_or(EntryStatus{});
      char size[24], modified[24], permissions[16];
      const char* sizeEnd = std::to_chars(size, size + sizeof size, moved.size).ptr;
      const char* modifiedEnd =
          std::to_chars(modified, modified + sizeof modified, moved.modified).ptr;
      const char* permissionsEnd =
          std::to_chars(permissions, permissions + sizeof permissions, entry.permissions, 8).ptr;
      AppendLine(lines, {kMoved, oldPath, newPath, kKindNames[static_cast<std::size_t>(moved.kind)],
                         std::string_view(size, sizeEnd - size),
                         std::string_view(modified, modifiedEnd - modified),
                         std::string_view(permissions, permissionsEnd - permissions)});
      continue;
    }
    const UndoRewrite::Record& record = entry.rewrite;
    AppendLine(lines, {kRewritten, oldPath, newPath, record.readOnly ? "1" : "0", record.insertion,
                       std::to_string(record.insertAt), record.lineEnds.Text(),
                       std::to_string(record.size), Hex(record.hash)});
  }
  AppendLine(lines, {kBatch, std::to_string(entries.size())});
  failed_ = file_->Append(lines);
  return failed_;
}

ErrorCode JournalWriter::Flush() {
  if (failed_ == kSuccess) failed_ = file_->Flush();
  return failed_;
}

void RelocateJournal(Journal& journal, const std::string& oldRoot, const std::string& newRoot) {
  JournalHeader& header = journal.header;
  for (JournalEntry& entry : journal.entries) {
    MoveUnder(entry.oldPath, header.oldRoot, oldRoot);
    MoveUnder(entry.newPath, header.newRoot, newRoot);
  }
  for (RecordedFolder& folder : header.oldFolders) MoveUnder(folder.path, header.oldRoot, oldRoot);
  for (FolderPlace& place : header.places)
    for (std::string* path : {&place.path, &place.real}) {
      MoveUnder(*path, header.oldRoot, oldRoot);
      MoveUnder(*path, header.newRoot, newRoot);
    }
  header.oldRoot = oldRoot;
  header.newRoot = newRoot;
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

ErrorCode ReadJournal(FileSystem& fs, const std::string& path, Journal& journal) {
  journal = {};
  journal.path = path;
  const std::size_t separator = path.rfind(kSeparator);
  journal.id = path.substr(separator == std::string::npos ? 0 : separator + 1);
  if (journal.id.ends_with(kExtension)) journal.id.resize(journal.id.size() - kExtension.size());

  journal.damaged = true;
  std::string bytes;
  if (ErrorCode code = fs.ReadSmallFile(path, bytes)) return code;
  journal.damaged = false;
  std::string_view rest = bytes;
  std::vector<std::string> fields;
  bool firstVersion = false;
  bool relative = false;  // its paths are relative to the roots
  bool places = false;    // it records the places of folders and moved ghosts' permissions
  JournalHeader& header = journal.header;
  // The entries of a batch not yet closed.
  std::vector<JournalEntry> batch;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    // A line without its LF was cut short.
    if (end == std::string_view::npos || !SplitLine(rest.substr(0, end), fields)) break;
    rest.remove_prefix(end + 1);
    if (!journal.headerRead) {
      firstVersion = fields.size() == 5 && fields[1] == kFirstVersion;
      relative = fields.size() == 5 && (fields[1] == kVersion || fields[1] == kThirdVersion);
      places = fields.size() == 5 && fields[1] == kVersion;
      if (fields.size() != 5 || fields[0] != kMagic ||
          (!relative && !firstVersion && fields[1] != kSecondVersion) ||
          !ParseNumber(fields[2], header.time))
        break;
      header.oldRoot = fields[3];
      header.newRoot = fields[4];
      journal.headerRead = true;
    } else if (fields[0] == kUndone) {
      journal.undone = true;
    } else if (fields[0] == kFolder && relative) {
      RecordedFolder& folder = header.oldFolders.emplace_back();
      if (fields.size() != 3 || !ParseNumber(fields[2], folder.permissions, 8)) break;
      folder.path = UnderRoot(header.oldRoot, fields[1]);
    } else if (fields[0] == kPlace && places) {
      if (fields.size() != 3) break;
      header.places.push_back({fields[1], fields[2]});
    } else if (fields[0] == kBatch && !firstVersion) {
      std::size_t count = 0;
      if (fields.size() != 2 || !ParseNumber(fields[1], count) || count != batch.size()) break;
      std::move(batch.begin(), batch.end(), std::back_inserter(journal.entries));
      batch.clear();
    } else {
      JournalEntry entry;
      if (!ParseEntry(fields, firstVersion ? 3 : places ? 7 : 6, entry)) break;
      if (relative) {
        entry.oldPath = UnderRoot(header.oldRoot, std::move(entry.oldPath));
        entry.newPath = UnderRoot(header.newRoot, std::move(entry.newPath));
      }
      (firstVersion ? journal.entries : batch).push_back(std::move(entry));
    }
  }
  journal.damaged = !rest.empty() || !batch.empty() || !journal.headerRead;
  if (!journal.undone) journal.undone = MarkedUndone(fs, path);
  return journal.headerRead ? kSuccess : kInvalidData;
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
