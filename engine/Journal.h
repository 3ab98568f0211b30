#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ContentHash.h"
#include "engine/UndoRewrite.h"
#include "platform/FileSystem.h"

namespace korvane {

// The journal of a run: one file per run in the user's state folder, one line per ghost, each
// line reaching the disk before the ghost's old copy is deleted, so that the run can be undone
// byte for byte even after a crash. Each line carries its own check, so a line cut short by a
// crash, and everything after it, is told from the whole lines before it; each batch's lines end
// with a line that closes the batch, so that the lines of a batch that was not written whole (and
// whose ghosts never moved) are told apart too.

// A ghost folder of the old installation as the run found it, so that an undo makes it again as
// it was when it was deleted after the run.
struct RecordedFolder {
  std::string path;
  std::uint32_t permissions = 0;
  // Its owner and group where the system has them; none before version 7.
  std::optional<std::uint32_t> owner;
  std::optional<std::uint32_t> group;
};

// A ghost folder of the run and the folder its path led to when the run started, every link
// followed: an undo goes through a link only where the run did.
struct FolderPlace {
  std::string path;
  std::string real;
};

// Paths under the two roots are written relative to them, so that a journal still serves when
// both installations are found elsewhere (RelocateJournal).
struct JournalHeader {
  std::int64_t time = 0;  // seconds since 1970
  std::string oldRoot;
  std::string newRoot;
  std::vector<RecordedFolder> oldFolders;  // none in a journal before version 3
  std::vector<FolderPlace> places;         // none in a journal before version 4
  // The new ghost folder, when the run made it: an undo that empties it removes it. None in a
  // journal before version 6.
  std::string madeFolder;
};

struct JournalEntry {
  enum class Kind {
    kRewritten,  // a .grec moved with its first word rewritten
    kMoved       // a ghost moved as it was
  };
  Kind kind = Kind::kMoved;
  std::string oldPath;
  std::string newPath;
  UndoRewrite::Record rewrite;  // for kRewritten
  // For kMoved: what the ghost was as it moved (its kind, size and modification time, as its new
  // volume keeps them), which an undo finds again before it moves it back; none in a journal of
  // version 1.
  std::optional<EntryStatus> moved;
  // For kMoved: its permissions under its old name, which a volume without permissions of its own
  // loses; 0 where none were recorded (before version 4, or a system without them).
  std::uint32_t permissions = 0;
};

struct Journal {
  std::string path;
  std::string id;  // the file's name without its extension: the run's UTC start and number
  JournalHeader header;
  std::vector<JournalEntry> entries;  // none when only its summary was read (ReadJournalSummary)
  std::size_t ghosts = 0;             // how many entries it holds, read or not
  bool undone = false;                // an undo put every ghost back
  bool damaged = false;   // not read whole: lines after the last whole batch were left out
  bool diskFull = false;  // its run stopped there: the journal's disk was full
  bool headerRead = false;
  // Its file could not be read, and why (as opposed to bytes read that are no journal): nothing
  // of it is known but its name.
  ErrorCode readError = kSuccess;
  // RelocateJournal put its ghosts under other roots than its file records: entries read from the
  // file later go there too.
  bool relocated = false;
};

// Writes the journal of one run.
class JournalWriter {
 public:
  // Creates a new journal in the folder, named after the header's time in UTC and a number one past
  // every earlier journal's, and writes the header.
  ErrorCode Create(FileSystem& fs, const std::string& folder, const JournalHeader& header);
  // Appends the entries of one batch; they reach the disk when flushed. Once an Add or a Flush
  // failed, every later one fails the same way, so that no ghost moves unrecorded after a line
  // that may be cut.
  ErrorCode Add(std::vector<JournalEntry> entries);
  ErrorCode Flush();
  // The move of an entry added earlier did not take place after all: the ghost stayed where it
  // was. Said with the next batch's lines, or at the end, so that it costs no flush of its own; a
  // run cut short before then leaves the undo to find the ghost where it is.
  void Stayed(std::string oldPath, std::string newPath);
  // Closes the journal once its run is over, and writes its summary beside it when every batch
  // was written: a journal without one is read whole.
  void Finish();
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }

 private:
  FileSystem* fs_ = nullptr;
  std::unique_ptr<AppendFile> file_;
  std::string path_;
  // Appends lines, or takes the file back to its bytes before them.
  ErrorCode Append(std::string_view lines);
  // Appends the lines of the moves that stayed, as a batch of their own.
  ErrorCode AppendStayed();

  JournalHeader header_;
  std::size_t ghosts_ = 0;        // the ghosts of its whole batches that moved
  std::uint64_t written_ = 0;     // the bytes of its whole lines
  std::string stayed_;            // the lines of the moves that stayed, not yet appended
  std::size_t stayedGhosts_ = 0;  // how many
  ErrorCode failed_ = kSuccess;
};

// Takes the journal's ghosts to installations found elsewhere: every path under a recorded root
// is put under the given one instead, which the header then names.
void RelocateJournal(Journal& journal, const std::string& oldRoot, const std::string& newRoot);

// Records that an undo put every ghost of the run of a journal back, in a file of its own beside
// the journal, so that it reads whatever the journal's last line is.
ErrorCode MarkUndone(FileSystem& fs, const std::string& path, std::int64_t time);

// The undo journal of the run whose journal is at path: it lives beside it (UndoJournal).
std::string UndoJournalPath(std::string_view path);

// Reads the bytes of a journal up to its last whole batch, into all but the journal's path, id and
// the mark of an undo beside it. Bytes without a whole header are read as damaged, without header
// (kInvalidData). A line longer than any path makes reads as damaged too.
ErrorCode ParseJournal(std::string_view bytes, Journal& journal);

// Reads a journal file up to its last whole batch (ParseJournal), and the mark of an undo.
ErrorCode ReadJournal(FileSystem& fs, const std::string& path, Journal& journal);

// What a listing of the runs needs of a journal, without its entries: its header's time and
// roots, how many ghosts, whether damaged or undone. They come from the summary beside it while
// that summary still matches the journal, else from the journal read whole, entries and all, and
// a summary is then written for the next listing.
ErrorCode ReadJournalSummary(FileSystem& fs, const std::string& path, Journal& journal);

// The entries of a journal as an undo takes them: every one once in the journal's order, then
// again a few at a time from the last. A journal read whole gives them from memory. One without its
// entries (as a listing gives it, ReadRuns) gives them from its file, never holding them all: read
// through once by Start, and then again a group at a time through the file held open since; bytes
// that changed in between end the entries there, and the journal is then damaged.
class JournalEntries {
 public:
  using Each = std::function<void(const JournalEntry& entry)>;

  // Gives every entry of the journal's whole batches to each, in order, the header known by then;
  // those whose move a later line says stayed after all too, which Previous then leaves out. An
  // error reading the file leaves the journal damaged, its entries those read before it.
  ErrorCode Start(FileSystem& fs, const Journal& journal, const Each& each);
  const JournalHeader& Header() const { return header_; }
  bool Damaged() const { return damaged_; }
  // Fills entries with at most most of those before the ones it gave so far, the last first;
  // false when none is left.
  bool Previous(std::size_t most, std::vector<JournalEntry>& entries);

 private:
  // Where a group of whole batches read again starts and ends in the file, how many entries it
  // holds, and the check of every line before it and of every line up to its end.
  struct Segment {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::size_t entries = 0;
    ContentHash before;
    std::uint64_t after = 0;
  };

  // Puts an entry read from the file where the journal given was put.
  void Place(JournalEntry& entry) const;
  bool ReadSegment();

  const Journal* whole_ = nullptr;  // a journal read whole: its entries
  std::size_t left_ = 0;            // of them, those not yet given again
  JournalHeader header_;            // as the undo takes it
  bool damaged_ = false;
  JournalHeader recorded_;  // as the file records it
  bool relocated_ = false;
  int version_ = 0;
  std::unique_ptr<SourceFile> file_;
  std::vector<Segment> segments_;
  std::vector<JournalEntry> segment_;  // the entries of the segment read last, not yet given
  std::set<std::string> stayed_;       // the moves that stayed after all, as recorded
};

// The journals in the state folder, oldest first: in the order of their numbers, after those of
// the first version, which were named after local times.
ErrorCode ListJournals(FileSystem& fs, const std::string& folder, std::vector<std::string>& paths);

}  // namespace korvane
