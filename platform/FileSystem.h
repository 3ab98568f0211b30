#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ErrorCode.h"
#include "platform/Path.h"

namespace korvane {

// The largest file ReadSmallFile reads: far above any journal a run writes (a line per ghost), far
// below what a damaged or hostile file in the state folder may be.
inline constexpr std::uint64_t kSmallFileLimit = 1ull << 30;

// What an entry is, read without following a link.
struct EntryStatus {
  enum class Kind { kFile, kLink, kFolder, kOther };
  Kind kind = Kind::kOther;
  std::uint64_t volume = 0;       // the volume it is on
  std::uint64_t id = 0;           // the file's own number on its volume
  std::uint64_t size = 0;         // in bytes
  std::int64_t modified = 0;      // when its content last changed, in the system's own units
  bool readOnly = false;          // its owner may not write it
  std::uint32_t permissions = 0;  // its mode bits where the system has them (07777), else 0
  std::uint32_t owner = 0;        // its owner and group where the system has them, else 0
  std::uint32_t group = 0;
  std::uint32_t links = 1;  // how many names the file has
};

// What the system's rules on changing and removing an entry see of it, beyond its permissions.
struct EntryRules {
  bool immutable = false;       // it may not be changed nor removed; a folder, nor its entries
  bool appendOnly = false;      // it may only grow, never be removed; a folder lets no entry go
  bool readOnlyVolume = false;  // it is on a volume mounted read-only
  bool sticky = false;          // a folder whose entries only their owner or its own may remove
  bool ownedHere = true;        // this process owns it, or may act as its owner
};

// One entry found by a wildcard search.
struct FoundFile {
  std::string path;   // the search folder, made absolute, a separator and the entry's name
  std::string title;  // the entry's name without its last extension: "a.b.grec" gives "a.b"
  // The system's name does not come back exactly from UTF-8 (on Windows: an unpaired surrogate,
  // or a Linux name as Wine shows it with U+FFFD or a colon): path and title only show it, and
  // may reach another entry or none. Never on POSIX, where a name is bytes.
  bool inexact = false;
};

// Told of one entry found by a wildcard search: its folder, as the search gives it, its name, and
// whether that name only shows the system's (FoundFile::inexact). Both texts are valid during the
// call only.
using FoundEach = std::function<void(std::string_view folder, std::string_view name, bool inexact)>;

// What a move makes of a file's bytes. The file system streams them through it, so that no file
// is ever held whole in memory.
class ContentRewrite {
 public:
  enum class Verdict { kNeedMore, kRewrite, kKeep };
  virtual ~ContentRewrite() = default;

  // Sees the content from its start, in consecutive chunks (the last one with atEnd, possibly
  // empty), until it answers whether it rewrites the content or keeps it as it is.
  virtual Verdict Examine(std::string_view chunk, bool atEnd) = 0;
  // After kRewrite: sees the content in consecutive chunks, offset being where the chunk starts,
  // and appends what each becomes to out. A chunk at offset 0 starts the content over.
  virtual void Rewrite(std::uint64_t offset, std::string_view chunk, std::string& out) = 0;
  // Whether the rewritten file is left read-only (an undo gives a file back its read-only state);
  // otherwise the read-only state is cleared.
  virtual bool LeavesReadOnly() const { return false; }
  // The modification time, in the system's own units, that the rewritten file is left with (an
  // undo gives a file back its time); none: the time it was written.
  virtual std::optional<std::int64_t> LeavesModified() const { return std::nullopt; }
};

// What a move tells its hook.
struct MoveFacts {
  bool rewritten = false;  // the new name holds the rewrite's output, not the content as it was
  bool readOnly = false;   // the file was read-only under its old name
  EntryStatus source;      // the file under its old name, before the move
  // The file the new name gets, as its volume keeps it: the source itself when renamed, the new
  // copy when copied as it is (its times may be coarser than the source's); for a rewritten copy,
  // the source's (the copy, still held when the hook is told, says what it is).
  EntryStatus landed;
};

// Told by a move when its file is about to appear under the new name, before the old name goes.
// A failure it returns cancels the move: the file stays under its old name only, and the move fails
// with that code. It is told only of a move that goes ahead, never of one refused beforehand (a
// taken name, a copy that could not be written).
class MoveHook {
 public:
  virtual ~MoveHook() = default;
  virtual ErrorCode BeforeOldNameGoes(const MoveFacts& facts) = 0;
};

// A file written only at its end, each part reaching the disk when flushed.
class AppendFile {
 public:
  virtual ~AppendFile() = default;
  virtual ErrorCode Append(std::string_view bytes) = 0;
  virtual ErrorCode Flush() = 0;
  // Takes the file back to its first size bytes, so that what a failed append left of its bytes
  // goes: it needs no room on the disk.
  virtual ErrorCode CutBack(std::uint64_t size) = 0;
};

// How a move with a rewrite ended.
struct RewrittenMove {
  enum class Content {
    kRewritten,    // moved with its content rewritten
    kKept,         // moved as it is: the rewrite keeps this content
    kNotRewritten  // moved as it is: the content could not be rewritten, for `reason`
  };
  ErrorCode move = kSuccess;  // not kSuccess: nothing was moved and nothing changed
  Content content = Content::kRewritten;
  ErrorCode reason = kSuccess;
  // The old name changed while the move copied it (written to, or another file put there): the
  // new name holds the copy as it was read, and the old name keeps what it holds now.
  bool bothKept = false;
};

// Held for as long as it lives. The system lets go of it when the process ends, however it ends.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

// The folders a batch of calls works in, held for as long as it lives so that each call looks up
// only its entry's own name where the system can; the calls' outcomes are the same without it.
class FolderHold {
 public:
  virtual ~FolderHold() = default;
};

// A regular file opened to be read, never through a link.
class SourceFile {
 public:
  virtual ~SourceFile() = default;
  virtual const EntryStatus& Status() const = 0;
  // The chunk at offset, of bounded size: empty only at the end. fromHole when it is the zeros
  // of a hole of a sparse file, which were not read.
  virtual ErrorCode ChunkAt(std::uint64_t offset, std::string_view& chunk, bool& fromHole) = 0;
};

// A new file for a target name, written while it has no name (or a temporary one that only this
// program makes), that appears under the target name only when published. Unless published, it is
// gone at the end of the object's life.
class NewCopy {
 public:
  virtual ~NewCopy() = default;
  // Appends bytes; mayBeZeros marks bytes made from a hole, which may be left a hole.
  virtual ErrorCode Write(std::string_view bytes, bool mayBeZeros) = 0;
  // Once written: the source's owner where the program may set it, its extended attributes where
  // the system has them (its ACLs among them) and the volume holds them, and either its exact
  // permissions and times (no rewrite), or its permissions with the read-only state and time the
  // rewrite leaves.
  virtual ErrorCode Finish(const SourceFile& source, const ContentRewrite* rewrite) = 0;
  // Once finished: what the copy is, as its volume keeps it (its times may be coarser than the
  // source's).
  virtual ErrorCode Status(EntryStatus& status) = 0;
  // Puts the content on the disk.
  virtual ErrorCode Flush() = 0;
  // Gives the file the target name, never replacing an entry (kFileExists). The name reaches the
  // disk when the folder is flushed.
  virtual ErrorCode Publish() = 0;
  // Takes the published name away again.
  virtual void Unpublish() = 0;
};

// How many copies FileSystem::FlushCopies flushes at once: the disk takes several flushes
// together, where one after another each flush waits for the disk on its own.
inline constexpr std::size_t kFlushesAtOnce = 16;

// The engine's only door to the operating system. Paths are UTF-8 text.
//
// Each system gives primitives; the safe move is written once over them (platform/SafeMove.h):
// a move is one all-or-nothing step, whatever stops it (an error, a kill, a power cut): the file
// appears under its new name only complete, and on the disk before its old name is removed; an
// existing entry is never replaced. When the new name already holds exactly the bytes the move
// would give (a move cut short), the move completes by removing the old name.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Hands `each` every entry whose name matches the last component of the pattern ('*' and '?'
  // are the only wildcards, names compare ASCII case-insensitively), in directory order, one at a
  // time: the folder part of its path (made absolute) and its name, the path being the two with a
  // separator between them. `each` changes nothing in that folder: a caller that moves what it
  // finds keeps the names and moves them after the search, so that a file moved into the folder
  // is never met twice. A folder that does not exist, a path through a file and an empty last
  // component are searches that found nothing: kSuccess with no entry. A folder that cannot be
  // read gives its error code, possibly after some entries: the caller then drops them, so that
  // the folder is never taken for an empty or a smaller one.
  virtual ErrorCode FindEach(const std::string& pattern, const FoundEach& each) = 0;
  // Replaces found with every entry FindEach hands over, listed in full before the caller
  // touches any of them; an empty list on failure.
  ErrorCode Find(const std::string& pattern, std::vector<FoundFile>& found);

  // What the entry is, without following a link.
  virtual ErrorCode Status(const std::string& path, EntryStatus& status) = 0;
  // Opens a regular file to read it: kIsLink for a link, kIsFolder for a folder, kNotRegular for
  // anything else.
  virtual ErrorCode OpenSource(const std::string& path, std::unique_ptr<SourceFile>& file) = 0;
  // Creates an empty new file for the target name, in the target's folder, for a copy of source.
  virtual ErrorCode CreateCopy(const std::string& target, const SourceFile& source,
                               std::unique_ptr<NewCopy>& copy) = 0;
  // Holds the folders the calls of this thread work in until the hold is gone; none where the
  // system's calls gain nothing from it, or where the thread holds them already: every call then
  // reaches the folders of the first hold, whatever has become of their paths.
  virtual std::unique_ptr<FolderHold> HoldFolders();
  // Puts the content of every copy on the disk: each copy's own flush, and nothing else on its
  // volume, so that a batch never waits for what other programs write.
  virtual ErrorCode FlushCopies(const std::vector<NewCopy*>& copies);
  // Flushes an existing file's content to the disk.
  virtual ErrorCode FlushFile(const std::string& path) = 0;
  // Flushes a folder's entries to the disk. A file system that cannot is no failure.
  virtual ErrorCode FlushFolder(const std::string& folder) = 0;
  // Renames an entry without ever replacing one (kFileExists); kCrossVolume when `to` is on
  // another volume. The rename is not flushed.
  virtual ErrorCode Rename(const std::string& from, const std::string& to) = 0;
  // Makes a link at `to` with the target of the link `from`, never replacing an entry.
  virtual ErrorCode CopyLink(const std::string& from, const std::string& to) = 0;
  // The target of a link.
  virtual ErrorCode LinkTarget(const std::string& path, std::string& target) = 0;
  // Removes a file or link, read-only or not.
  virtual ErrorCode Remove(const std::string& path) = 0;
  // Removes a folder only while it is empty.
  virtual ErrorCode RemoveEmptyFolder(const std::string& path) = 0;

  // kSuccess when an entry of that exact name is there (a link is not followed), otherwise why
  // not: the code for a missing entry, a name too long...
  virtual ErrorCode EntryExists(const std::string& path) = 0;

  // kSuccess when this process may add and remove entries in the folder, otherwise why not (a
  // folder it may not write, a read-only volume).
  virtual ErrorCode CanChange(const std::string& folder) = 0;
  // What the rules of the system see of an entry, asked without changing anything; a rule the
  // system does not have keeps its default.
  virtual ErrorCode RulesOf(const std::string& path, EntryRules& rules) = 0;
  // Creates one folder level.
  virtual ErrorCode MakeFolder(const std::string& path) = 0;
  // Whether names that differ only in the case of ASCII letters name one entry in the folder:
  // asked of its volume, and of the folder itself where a volume sets the rule per folder. A
  // folder not made yet is asked of its nearest existing ancestor, whose rule it would take. On
  // failure `ignore` is true, the answer that never takes one entry for two.
  virtual ErrorCode NamesIgnoreCase(const std::string& folder, bool& ignore) = 0;
  // Gives an entry the permissions Status told of it; nothing to do where the system has none.
  virtual ErrorCode SetPermissions(const std::string& path, std::uint32_t permissions) = 0;
  // Gives an entry the owner and group Status told of, a link itself and not its target; nothing
  // to do where the system has none.
  virtual ErrorCode SetOwner(const std::string& path, std::uint32_t owner, std::uint32_t group) = 0;

  // Takes the lock of a folder that every run converting into or out of it holds: kSuccess with
  // the lock, kLockHeld when another holder (in any process) has it, or the error that kept the
  // system from locking at all.
  virtual ErrorCode LockFolder(const std::string& folder, std::unique_ptr<FolderLock>& lock) = 0;
  // Whether another holder has that lock, found without leaving a trace, not even a change of the
  // folder's time: a preview changes nothing. By default the lock is taken and let go at once.
  virtual ErrorCode LockHeld(const std::string& folder, bool& held);

  // Removes what moves cut short left in a folder: the temporary files, named as the moves name
  // them, and the claims on new names, each recognised by the record beside it while its move's
  // source is still there. Nothing else is touched; call it with the folder's lock held.
  virtual void RemoveTemporaries(const std::string& folder) = 0;

  // The absolute path of an existing entry with every link followed and no "." or "..".
  virtual ErrorCode RealPath(const std::string& path, std::string& real) = 0;

  // The folder where the program keeps what it writes for the user across runs (the journals of
  // its runs), made when missing if make is set, else missing is its error. On failure `folder`
  // still names it, as far as it is known.
  virtual ErrorCode StateFolder(std::string& folder, bool make) = 0;
  // Opens a file for appending: a new one (never an existing one) when create, else an existing
  // one.
  virtual ErrorCode OpenAppendFile(const std::string& path, bool create,
                                   std::unique_ptr<AppendFile>& file) = 0;
  // The whole content of a small regular file, such as a journal: kTooLarge for one larger than
  // kSmallFileLimit, kOutOfMemory when there is no memory to hold it.
  virtual ErrorCode ReadSmallFile(const std::string& path, std::string& bytes) = 0;
  // A regular file of the program's state, such as a journal, opened to be read a chunk at a time
  // while a run may still append to it, never through a link.
  virtual ErrorCode OpenStateFile(const std::string& path, std::unique_ptr<SourceFile>& file) = 0;

  // How many more files the process may have open at once, besides those it has open now.
  virtual std::uint64_t FilesLeftToOpen() = 0;

  // The safe move of one file, over the primitives above (platform/SafeMove.cpp).
  //
  // Moves a file or folder as it is. A file or link moved to another volume is copied, then
  // deleted. The hook, when given, is told before the new name appears.
  ErrorCode Move(const std::string& from, const std::string& to, MoveHook* hook = nullptr);
  // Moves a file with its content rewritten. The rewritten file keeps its owner where the
  // program may set it, and its permissions with the read-only state cleared (or set, as the
  // rewrite says). A file the rewrite keeps, or a link, is moved as it is, and the result says
  // why; a regular file that cannot be read, or whose rewritten copy cannot be written, stays
  // where it is, and the move fails with the reason.
  RewrittenMove MoveRewritten(const std::string& from, const std::string& to,
                              ContentRewrite& rewrite, MoveHook* hook = nullptr);
  // Shows a regular file's content to a rewrite, from its start, until it answers; changes
  // nothing. A link is not followed (its error, as for anything that is not a regular file).
  ErrorCode Inspect(const std::string& path, ContentRewrite& rewrite,
                    ContentRewrite::Verdict& verdict);
};

}  // namespace korvane
