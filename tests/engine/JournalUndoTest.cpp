#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ContentHash.h"
#include "engine/Conversion.h"
#include "engine/FirstWord.h"
#include "engine/Journal.h"
#include "engine/JournalHook.h"
#include "engine/RunHistory.h"
#include "engine/Undo.h"
#include "engine/UndoJournal.h"
#include "platform/FileSystemWrapper.h"
#include "platform/SafeMove.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/engine/Installation.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/support/FullDiskFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;
using Outcome = UndoneGhost::Outcome;

// Ghosts moved from an old ghost folder to a new one through the journal's own hook, as a run
// moves them, in one batch; the journal is then read back.
class JournalUndoTest : public testing::Test {
 protected:
  std::string Old(const std::string& name) const { return dir / ("old/ghosts/" + name); }
  std::string New(const std::string& name) const { return dir / ("new/system/ghosts/" + name); }

  // Moves each batch of names in turn; the results of their moves.
  std::vector<ErrorCode> MoveBatches(JournalWriter& writer,
                                     const std::vector<std::vector<std::string>>& batches,
                                     const std::function<void(std::size_t batch)>& before = {}) {
    stdfs::create_directories(New(""));
    EXPECT_EQ(writer.Create(fs, state, {1, dir / "old", dir / "new", {}, {}, {}}), kSuccess);
    JournalHook hook(writer);
    std::vector<ErrorCode> results;
    for (std::size_t batch = 0; batch < batches.size(); ++batch) {
      if (before) before(batch);
      std::vector<MoveJob> jobs(batches[batch].size());
      for (std::size_t at = 0; at < jobs.size(); ++at) {
        WriteBytes(Old(batches[batch][at]), "ghost " + batches[batch][at]);
        jobs[at].from = Old(batches[batch][at]);
        jobs[at].to = New(batches[batch][at]);
      }
      MoveBatch(fs, jobs, &hook, nullptr);
      for (const MoveJob& job : jobs) results.push_back(job.result.move);
    }
    return results;
  }

  // Moves the named ghosts in one batch under a journal whose header names the two roots (the
  // test's own by default), a .grec with its first word rewritten as a run rewrites it; joint is
  // what the run's paths hold between a root and its folders.
  Journal MoveWithJournal(const std::vector<std::string>& names, std::string oldRoot = "",
                          std::string newRoot = "", const std::string& joint = "/") {
    stdfs::create_directories(New(""));
    if (oldRoot.empty()) oldRoot = dir / "old";
    if (newRoot.empty()) newRoot = dir / "new";
    JournalWriter writer;
    EXPECT_EQ(writer.Create(fs, state, {1, oldRoot, newRoot, {}, {}, {}}), kSuccess);
    std::vector<MoveJob> jobs(names.size());
    std::deque<FirstWordRewrite> rewrites;
    for (std::size_t at = 0; at < names.size(); ++at) {
      jobs[at].from = dir.Path() + "/old" + joint + "ghosts/" + names[at];
      jobs[at].to = dir.Path() + "/new" + joint + "system/ghosts/" + names[at];
      if (names[at].ends_with(".grec")) jobs[at].rewrite = &rewrites.emplace_back("ral");
    }
    JournalHook hook(writer);
    MoveBatch(fs, jobs, &hook, nullptr);
    for (const MoveJob& job : jobs) EXPECT_EQ(job.result.move, kSuccess) << job.from;
    Journal journal;
    EXPECT_EQ(ReadJournal(fs, writer.Path(), journal), kSuccess);
    return journal;
  }

  PosixFileSystem real;
  FullDiskFileSystem fs{real};
  TempDir dir;
  // The state folder, as the system names it for XDG_STATE_HOME=<dir>/state.
  const std::string state =
      (stdfs::create_directories(dir / "state/Korvane"), dir / "state/Korvane");
};

TEST_F(JournalUndoTest, AGhostMovedAsItIsRecordsWhatItWas) {
  WriteBytes(Old("a.boo_01"), "twelve bytes");
  struct stat before {};
  ASSERT_EQ(lstat(Old("a.boo_01").c_str(), &before), 0);

  const Journal journal = MoveWithJournal({"a.boo_01"});
  ASSERT_EQ(journal.entries.size(), 1u);
  ASSERT_TRUE(journal.entries[0].moved.has_value());
  const EntryStatus& moved = *journal.entries[0].moved;
  EXPECT_EQ(moved.kind, EntryStatus::Kind::kFile);
  EXPECT_EQ(moved.size, 12u);
  EXPECT_EQ(moved.modified, before.st_mtim.tv_sec * 1000000000LL + before.st_mtim.tv_nsec);
  EXPECT_FALSE(journal.damaged);
}

// Both installations moved since the run: the journal, which names no root but in its header,
// undoes the run where they are now.
TEST_F(JournalUndoTest, AJournalRelocatedToWhereTheInstallationsAreNowUndoesThere) {
  WriteBytes(Old("a.boo_01"), "a");
  Journal journal = MoveWithJournal({"a.boo_01"});
  const std::string bytes = ReadBytes(journal.path);
  EXPECT_EQ(bytes.find(dir.Path(), bytes.find('\n')), std::string::npos) << bytes;
  stdfs::create_directories(dir / "mnt");
  stdfs::rename(dir / "old", dir / "mnt/old");
  stdfs::rename(dir / "new", dir / "mnt/new");
  RelocateJournal(journal, dir / "mnt/old", dir / "mnt/new");
  ASSERT_EQ(journal.entries.size(), 1u);
  EXPECT_EQ(journal.entries[0].oldPath, dir / "mnt/old/ghosts/a.boo_01");
  EXPECT_EQ(journal.entries[0].newPath, dir / "mnt/new/system/ghosts/a.boo_01");
  EXPECT_TRUE(UndoRun(fs, journal, false).Complete());
  EXPECT_EQ(ReadBytes(dir / "mnt/old/ghosts/a.boo_01"), "a");
}

// Roots typed with a separator at their end, as a folder box takes them: the run's paths hold two
// separators there, and the journal still undoes the run.
TEST_F(JournalUndoTest, RootsEndingWithASeparatorStillUndo) {
  WriteBytes(Old("a.boo_01"), "a");
  const Journal journal = MoveWithJournal({"a.boo_01"}, dir / "old/", dir / "new/", "//");
  ASSERT_EQ(journal.entries.size(), 1u);
  EXPECT_EQ(journal.entries[0].oldPath, Old("a.boo_01"));
  const UndoResult result = UndoRun(fs, journal, false);
  EXPECT_EQ(result.invalidPath, "");
  EXPECT_TRUE(result.Complete());
  EXPECT_EQ(ReadBytes(Old("a.boo_01")), "a");
}

// Roots given relative to the working folder, while a search gives whole paths: such a path is
// written whole, and the run goes on.
TEST_F(JournalUndoTest, APathNotBelowItsRootIsWrittenWhole) {
  WriteBytes(Old("a.boo_01"), "a");
  const Journal journal = MoveWithJournal({"a.boo_01"}, "old", "new");
  ASSERT_EQ(journal.entries.size(), 1u);
  EXPECT_EQ(journal.entries[0].oldPath, Old("a.boo_01"));
  EXPECT_EQ(journal.entries[0].newPath, New("a.boo_01"));
}

// Line ends of every kind, alike or mixed, many or few, one across the end of a chunk read: the
// undo of a rewritten .grec gives back every one as it was.
struct LineEndCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const LineEndCase& c, std::ostream* out) { *out << c.name; }

class LineEndsGoBack : public JournalUndoTest, public testing::WithParamInterface<LineEndCase> {};

TEST_P(LineEndsGoBack, ThroughTheJournal) {
  WriteBytes(Old("a.grec"), GetParam().bytes);
  const Journal journal = MoveWithJournal({"a.grec"});
  ASSERT_EQ(journal.entries.size(), 1u);
  ASSERT_EQ(journal.entries[0].kind, JournalEntry::Kind::kRewritten);
  const UndoResult result = UndoRun(fs, journal, false);
  EXPECT_TRUE(result.Complete());
  EXPECT_TRUE(ReadBytes(Old("a.grec")) == GetParam().bytes);
  EXPECT_FALSE(stdfs::exists(New("a.grec")));
}

// Lines alternating between a bare LF and CR LF, as many as make the file this long.
std::string Alternating(std::size_t length) {
  std::string bytes = "map01 1\n";
  for (bool bare = false; bytes.size() < length; bare = !bare) bytes += bare ? "x\n" : "x\r\n";
  return bytes;
}

// A first line whose end (whose CR, once rewritten) is the last byte of the first chunk read
// (256 KiB), then the rest.
std::string AcrossAChunk(const std::string& end, const std::string& rest) {
  // "ab " becomes "tv_ral_ab ".
  return "ab " + std::string((256 << 10) - 1 - 10, 'x') + end + rest;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineEndsGoBack,
    testing::Values(LineEndCase{"AllBare", "map01 1\n2\n3\n"},
                    LineEndCase{"AllCrLf", "map01 1\r\n2\r\n"},
                    LineEndCase{"FirstCrLfThenBare", "map01 1\r\n2\n3\n"},
                    LineEndCase{"MixedWithLoneCrs", "map01 \r1\n\r\r\n2\r\r3\n\n\r\n\r"},
                    LineEndCase{"NoLineEndAfterTheLast", "map01 1\n2\r\n3"},
                    LineEndCase{"AlternatingLong", Alternating(600 << 10)},
                    LineEndCase{"BareAcrossAChunk", AcrossAChunk("\n", "y\r\nz\n")},
                    LineEndCase{"CrLfAcrossAChunk", AcrossAChunk("\r\n", "y\nz\r\n")},
                    LineEndCase{"LoneCrAtAChunksEnd", AcrossAChunk("\r", "y\nz\r\n")}),
    [](const testing::TestParamInfo<LineEndCase>& info) { return info.param.name; });

// What may happen to a converted ghost between the run and its undo: only the very file the run
// moved goes back; anything else stays where it is, as it is.
struct ChangeCase {
  const char* name;
  std::function<void(const std::string& path)> change;
  Outcome outcome;
};

void PrintTo(const ChangeCase& change, std::ostream* out) { *out << change.name; }

class GhostChangedSinceTheRun : public JournalUndoTest,
                                public testing::WithParamInterface<ChangeCase> {};

TEST_P(GhostChangedSinceTheRun, IsMovedBackOnlyWhenStillAsMoved) {
  WriteBytes(Old("a.boo_01"), "ghost bytes");
  const Journal journal = MoveWithJournal({"a.boo_01"});
  GetParam().change(New("a.boo_01"));
  struct stat changed {};
  const int found = lstat(New("a.boo_01").c_str(), &changed);

  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "undo");
    const UndoResult result = UndoRun(fs, journal, dryRun);
    ASSERT_EQ(result.ghosts.size(), 1u);
    EXPECT_EQ(result.ghosts[0].outcome, GetParam().outcome);
    EXPECT_EQ(result.Complete(), GetParam().outcome == Outcome::kRestored);
  }
  if (GetParam().outcome == Outcome::kRestored) {
    EXPECT_EQ(ReadBytes(Old("a.boo_01")), "ghost bytes");
    return;
  }
  struct stat after {};
  EXPECT_EQ(lstat(New("a.boo_01").c_str(), &after), found);
  EXPECT_EQ(after.st_mode, found == 0 ? changed.st_mode : 0);
  EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(Old("a.boo_01"))));
}

void SetTime(const std::string& path, time_t seconds) {
  const utimbuf times{seconds, seconds};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, GhostChangedSinceTheRun,
    testing::Values(ChangeCase{"untouched", [](const std::string&) {}, Outcome::kRestored},
                    ChangeCase{"same size, new time",
                               [](const std::string& path) {
                                 WriteBytes(path, "GHOST BYTES");
                                 SetTime(path, 1000);
                               },
                               Outcome::kChanged},
                    ChangeCase{"grown, old time kept",
                               [](const std::string& path) {
                                 struct stat status {};
                                 lstat(path.c_str(), &status);
                                 WriteBytes(path, "ghost bytes and more");
                                 const timespec times[2] = {status.st_mtim, status.st_mtim};
                                 utimensat(AT_FDCWD, path.c_str(), times, 0);
                               },
                               Outcome::kChanged},
                    ChangeCase{"a folder holding a file",
                               [](const std::string& path) {
                                 stdfs::remove(path);
                                 WriteBytes(path + "/inside.txt", "x");
                               },
                               Outcome::kChanged},
                    ChangeCase{"a symbolic link",
                               [](const std::string& path) {
                                 stdfs::remove(path);
                                 stdfs::create_symlink("elsewhere", path);
                               },
                               Outcome::kChanged},
                    ChangeCase{"removed", [](const std::string& path) { stdfs::remove(path); },
                               Outcome::kRemoved}),
    [](const testing::TestParamInfo<ChangeCase>& info) {
      std::string name;
      for (const char c : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

// The journal's disk full in the second of three batches, with room for so many of its lines and
// bytes more: no ghost moves after it, and the journal names exactly the ghosts that moved.
class FullJournalDisk : public JournalUndoTest,
                        public testing::WithParamInterface<std::pair<std::size_t, std::size_t>> {};

TEST_P(FullJournalDisk, StopsTheRunAndClaimsOnlyWhatMoved) {
  JournalWriter writer;
  const std::vector<ErrorCode> results = MoveBatches(
      writer, {{"a.boo_01", "b.boo_01"}, {"c.boo_01", "d.boo_01"}, {"e.boo_01"}},
      [&](std::size_t batch) {
        // Each of its lines: the two paths relative to the roots, the kind, 14 bytes,
        // 19 digits of nanoseconds, the permissions, a check.
        const std::size_t line =
            std::string("moved\told=ghosts/c.boo_01\tnew=system/ghosts/c.boo_01\t").size() +
            std::string("kind=file\tsize=14\tmodified=\tmode=644\t").size() + 19 + 16 + 1;
        if (batch == 1) fs.room = GetParam().first * line + GetParam().second;
      });
  EXPECT_EQ(results, (std::vector<ErrorCode>{kSuccess, kSuccess, kDiskFull, kDiskFull, kDiskFull}));
  for (const std::string name : {"c.boo_01", "d.boo_01", "e.boo_01"}) {
    EXPECT_TRUE(stdfs::exists(Old(name))) << name;
    EXPECT_FALSE(stdfs::exists(New(name))) << name;
  }

  // What the full disk let through of the batch's lines is taken back: the journal is whole, and
  // true.
  Journal journal;
  ASSERT_EQ(ReadJournal(fs, writer.Path(), journal), kSuccess);
  EXPECT_FALSE(journal.damaged);
  ASSERT_EQ(journal.entries.size(), 2u);
  EXPECT_EQ(journal.entries[1].newPath, New("b.boo_01"));
  // Why it stopped, where the bytes taken back left room to say it.
  EXPECT_EQ(journal.diskFull, GetParam().first > 0);
  // Undone once space is freed, every ghost that moved is back, and the run is undone.
  fs.room = static_cast<std::size_t>(-1);
  const UndoResult result = UndoRun(fs, journal, false);
  EXPECT_TRUE(result.Complete());
  EXPECT_EQ(ReadBytes(Old("a.boo_01")), "ghost a.boo_01");
  EXPECT_EQ(ReadBytes(Old("b.boo_01")), "ghost b.boo_01");
  ASSERT_EQ(ReadJournal(fs, writer.Path(), journal), kSuccess);
  EXPECT_TRUE(journal.undone);
}

// Nothing of the batch fits; cut inside its first line; after its first whole line; after its
// last entry, before the line that closes it.
INSTANTIATE_TEST_SUITE_P(Room, FullJournalDisk,
                         testing::Values(std::pair<std::size_t, std::size_t>{0, 0},
                                         std::pair<std::size_t, std::size_t>{0, 10},
                                         std::pair<std::size_t, std::size_t>{1, 0},
                                         std::pair<std::size_t, std::size_t>{2, 0}));

// A journal that cannot take a batch stops the run, which names the journal, not a ghost.
TEST_F(JournalUndoTest, AFullJournalDiskStopsTheRunNamingTheJournal) {
  Installation at(fs);
  std::vector<std::string> ghosts;
  for (int i = 10; i < 50; ++i) {
    ghosts.push_back(at.Old("ghosts", "map" + std::to_string(i) + ".boo_01"));
    WriteBytes(ghosts.back(), "ghost");
  }
  setenv("XDG_STATE_HOME", (at.dir / "state").c_str(), 1);
  at.converter.WriteJournals(true);
  // Room for the journal's header, not for the lines of the first batch.
  fs.room = 1000;
  at.converter.OnConvert();
  unsetenv("XDG_STATE_HOME");

  // Nothing moved, so the journal is gone; its line still says where it was to be.
  EXPECT_EQ(at.converter.LastJournal(), "");
  EXPECT_TRUE(stdfs::is_empty(PathOf(at.dir / "state/Korvane")));
  const std::vector<RunEvent> stops = at.events.Of(RunEvent::Kind::kRunStopped);
  ASSERT_EQ(stops.size(), 1u) << testing::PrintToString(at.events.events);
  EXPECT_EQ(stops[0].why, RunStop::Why::kJournal);
  EXPECT_TRUE(stops[0].from.starts_with(at.dir / "state/Korvane" + "/")) << stops[0].from;
  EXPECT_EQ(stops[0].code, kDiskFull);
  EXPECT_TRUE(at.events.Ghosts().empty()) << testing::PrintToString(at.events.events);
  for (const std::string& ghost : ghosts) EXPECT_EQ(ReadBytes(ghost), "ghost");
  EXPECT_FALSE(at.converter.LastReport().SafeToDelete());
}

// The run API's report: how each ghost ended, and a journal only for a run that moved a ghost,
// whether nothing was to move or everything planned failed.
TEST_F(JournalUndoTest, TheReportCountsOutcomesAndAJournalNeedsAMove) {
  Installation at(fs);
  WriteBytes(at.Old("ghosts", "ab.grec"), "ab 1\r\n");
  WriteBytes(at.Old("ghosts", "xy.boo_01"), "old xy");
  WriteBytes(at.New("tv_ral_xy.boo_01"), "converted before");
  const std::string home = at.dir / "state";
  setenv("XDG_STATE_HOME", home.c_str(), 1);
  const ConversionRequest request{at.state.oldRoot, at.state.newRoot, true, {}};

  const ConversionReport first = Convert(fs, request, {});
  EXPECT_EQ(first.outcome, ConversionReport::Outcome::kDone);
  EXPECT_EQ(first.Moved(), 1);
  EXPECT_EQ(first.failed, 1);
  EXPECT_FALSE(first.SafeToDelete());
  EXPECT_TRUE(stdfs::is_regular_file(PathOf(first.journal))) << first.journal;

  // Only the ghost whose name is taken is left: nothing to journal.
  const ConversionReport second = Convert(fs, request, {});
  EXPECT_EQ(second.Moved(), 0);
  EXPECT_EQ(second.failed, 1);
  EXPECT_EQ(second.journal, "");

  // A ghost planned to move that fails leaves no journal either.
  stdfs::remove(PathOf(at.Old("ghosts", "xy.boo_01")));
  WriteBytes(at.Old("ghosts_sib", "cd.boo_01"), "cd");
  FaultInjectingFileSystem failing(fs);
  failing.FailNth(FaultInjectingFileSystem::Op::kRename, 1, kInputOutput);
  const ConversionReport third = Convert(failing, request, {});
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(third.Moved(), 0);
  EXPECT_EQ(third.failed, 1);
  EXPECT_EQ(third.journal, "");
  std::size_t journals = 0;
  for (const auto& entry : stdfs::recursive_directory_iterator(home))
    journals += entry.path().extension() == ".journal" ? 1 : 0;
  EXPECT_EQ(journals, 1u);
}

// An undo that cannot keep its own journal puts nothing back: a ghost back unrecorded would be
// taken for someone else's file by the next undo.
TEST_F(JournalUndoTest, AnUndoWithoutItsOwnJournalChangesNothing) {
  WriteBytes(Old("a.boo_01"), "ghost");
  const Journal journal = MoveWithJournal({"a.boo_01"});
  fs.noNewFile = true;
  const UndoResult result = UndoRun(fs, journal, false);
  EXPECT_EQ(result.undoJournalError, kDiskFull);
  EXPECT_EQ(result.Looked(), 0u);
  EXPECT_FALSE(result.Complete());
  EXPECT_FALSE(stdfs::exists(Old("a.boo_01")));
  EXPECT_EQ(ReadBytes(New("a.boo_01")), "ghost");
}

// The undo's mark reads whatever the journal ends with, and a mark that cannot be written is
// reported, the run left not undone.
struct MarkCase {
  const char* name;
  std::size_t cutFromEnd;  // bytes taken from the journal's end before the mark
  bool markFits;
};

void PrintTo(const MarkCase& mark, std::ostream* out) { *out << mark.name; }

class UndoneMark : public JournalUndoTest, public testing::WithParamInterface<MarkCase> {};

TEST_P(UndoneMark, ReadsAfterAnyTailOrIsReported) {
  WriteBytes(Old("a.boo_01"), "ghost");
  const Journal journal = MoveWithJournal({"a.boo_01"});
  const std::string bytes = ReadBytes(journal.path);
  WriteBytes(journal.path,
             bytes + std::string("moved\tcut short").substr(0, GetParam().cutFromEnd));

  // The undo's own journal is there already: only the mark is new.
  UndoJournal undoJournal;
  ASSERT_EQ(undoJournal.Open(fs, journal.path), kSuccess);
  undoJournal.Finish();
  fs.noNewFile = !GetParam().markFits;
  EXPECT_EQ(MarkUndone(fs, journal.path, 2), GetParam().markFits ? kSuccess : kDiskFull);
  Journal again;
  ASSERT_EQ(ReadJournal(fs, journal.path, again), kSuccess);
  EXPECT_EQ(again.undone, GetParam().markFits);
  EXPECT_EQ(again.damaged, GetParam().cutFromEnd > 0);

  // Through an undo, the failure is the result's.
  if (GetParam().cutFromEnd == 0) {
    const UndoResult result = UndoRun(fs, journal, false);
    EXPECT_EQ(result.markError, GetParam().markFits ? kSuccess : kDiskFull);
  }
}

INSTANTIATE_TEST_SUITE_P(Tails, UndoneMark,
                         testing::Values(MarkCase{"Whole", 0, true}, MarkCase{"Torn", 9, true},
                                         MarkCase{"WholeDiskFull", 0, false},
                                         MarkCase{"TornDiskFull", 9, false}),
                         [](const testing::TestParamInfo<MarkCase>& info) {
                           return info.param.name;
                         });

// A state folder that holds no journal, or that is no folder: the second is an error.
TEST_F(JournalUndoTest, AStateFolderThatIsAFileIsAnError) {
  std::vector<std::string> paths;
  EXPECT_EQ(ListJournals(fs, state, paths), kSuccess);
  EXPECT_TRUE(paths.empty());
  WriteBytes(dir / "file", "");
  EXPECT_EQ(ListJournals(fs, dir / "file", paths), kNotFolder);
}

// A journal far larger than any run writes (damaged, or put there by someone else) is refused
// unread and listed as damaged; the other runs still list and undo.
TEST_F(JournalUndoTest, AJournalTooLargeToReadIsDamagedAndTheOthersStillUndo) {
  WriteBytes(Old("a.boo_01"), "ghost");
  const Journal moved = MoveWithJournal({"a.boo_01"});
  // Named as the last run, and sparse: its three gigabytes take no room.
  const std::string huge = state + "/29991231T235959Z-999999.journal";
  WriteBytes(huge, "");
  stdfs::resize_file(huge, 3ull << 30);

  const char* saved = std::getenv("XDG_STATE_HOME");
  const std::optional<std::string> stateHome =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  std::vector<Journal> runs;
  const ErrorCode read = ReadHistory(fs, runs);
  stateHome ? setenv("XDG_STATE_HOME", stateHome->c_str(), 1) : unsetenv("XDG_STATE_HOME");
  ASSERT_EQ(read, kSuccess);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].path, huge);
  EXPECT_TRUE(runs[1].damaged);
  EXPECT_FALSE(runs[1].headerRead);
  Journal again;
  EXPECT_EQ(ReadJournal(fs, huge, again), kTooLarge);

  EXPECT_EQ(runs[0].path, moved.path);
  EXPECT_FALSE(runs[0].damaged);
  EXPECT_EQ(runs[0].ghosts, 1u);
  EXPECT_TRUE(UndoRun(fs, runs[0], false).Complete());
  EXPECT_EQ(ReadBytes(Old("a.boo_01")), "ghost");
}

// Runs started under different time zones, and after the clock was set back, are listed in the
// order they started, after the journals of the first version.
TEST_F(JournalUndoTest, RunsAreOrderedByTheirNumberWhateverTheClock) {
  WriteBytes(state + "/20991231-235959-01.journal", "");
  const char* zone = std::getenv("TZ");
  const std::string saved = zone ? zone : "";
  struct Start {
    const char* zone;
    std::int64_t time;
  };
  std::vector<std::string> created;
  for (const Start start : {Start{"UTC", 1765900000}, Start{"Pacific/Honolulu", 1765900001},
                            Start{"Asia/Tokyo", 1765800000}, Start{"UTC", 1765800000}}) {
    setenv("TZ", start.zone, 1);
    tzset();
    JournalWriter writer;
    ASSERT_EQ(writer.Create(fs, state, {start.time, "old", "new", {}, {}, {}}), kSuccess);
    created.push_back(writer.Path());
  }
  zone ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
  tzset();
  EXPECT_EQ(stdfs::path(created[0]).filename(), "20251216T154640Z-000001.journal");
  EXPECT_EQ(stdfs::path(created[3]).filename(), "20251215T120000Z-000004.journal");

  std::vector<std::string> listed;
  ASSERT_EQ(ListJournals(fs, state, listed), kSuccess);
  created.insert(created.begin(), state + "/20991231-235959-01.journal");
  EXPECT_EQ(listed, created);
}

// Whatever names are in the state folder, made by hand or by someone else, the runs after them
// are numbered one past the largest of this program's numbers, and listed last in that order.
struct NamesCase {
  const char* name;
  std::vector<std::string> present;
  std::string next;  // the number of the next run
  std::string afterNext;
};

void PrintTo(const NamesCase& c, std::ostream* out) { *out << c.name; }

class JournalNumbers : public JournalUndoTest, public testing::WithParamInterface<NamesCase> {};

TEST_P(JournalNumbers, GrowPastEveryNameThere) {
  for (const std::string& name : GetParam().present) WriteBytes(state + "/" + name, "");
  std::vector<std::string> created;
  for (int run = 0; run < 2; ++run) {
    JournalWriter writer;
    ASSERT_EQ(writer.Create(fs, state, {1765900000, "old", "new", {}, {}, {}}), kSuccess);
    created.push_back(writer.Path());
  }
  EXPECT_EQ(stdfs::path(created[0]).filename(), "20251216T154640Z-" + GetParam().next + ".journal");
  EXPECT_EQ(stdfs::path(created[1]).filename(),
            "20251216T154640Z-" + GetParam().afterNext + ".journal");
  std::vector<std::string> listed;
  ASSERT_EQ(ListJournals(fs, state, listed), kSuccess);
  ASSERT_EQ(listed.size(), GetParam().present.size() + 2);
  EXPECT_EQ(std::vector<std::string>(listed.end() - 2, listed.end()), created);
}

INSTANTIATE_TEST_SUITE_P(
    Names, JournalNumbers,
    testing::Values(
        NamesCase{"None", {}, "000001", "000002"},
        NamesCase{"SixDigitsFull", {"20251216T154640Z-999999.journal"}, "1000000", "1000001"},
        NamesCase{"EightDigits", {"20250101T000000Z-9999999.journal"}, "10000000", "10000001"},
        NamesCase{"LargestOfManyInAnyOrder",
                  {"20250101T000000Z-000123.journal", "20240101T000000Z-99999999.journal",
                   "20260101T000000Z-1000000.journal"},
                  "100000000",
                  "100000001"},
        NamesCase{"LargestMachineNumber",
                  {"20250101T000000Z-18446744073709551615.journal"},
                  "18446744073709551616",
                  "18446744073709551617"},
        NamesCase{"BeyondAnyMachineNumber",
                  {"20250101T000000Z-" + std::string(40, '9') + ".journal"},
                  "1" + std::string(40, '0'),
                  "1" + std::string(39, '0') + "1"},
        NamesCase{"NotThisProgramsNames",
                  {"20250101T000000Z-00000099999999.journal", "20250101T000000Z--9999999.journal",
                   "20250101T000000Z-+9999999.journal", "20250101T000000Z-99999x.journal",
                   "20250101T000000Z-99999.journal", "2025010xT000000Z-9999999.journal",
                   "20250101-000000Z-9999999.journal", "20251216-030000-01.journal"},
                  "000001",
                  "000002"}),
    [](const testing::TestParamInfo<NamesCase>& info) { return info.param.name; });

// A journal line as a run writes it: its fields, each followed by a tab, then their check.
std::string CheckedLine(const std::string& fields) {
  ContentHash check;
  check.Add(fields);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(check.Value()));
  return fields + text + "\n";
}

// The insertion of a rewritten ghost, as a journal made or changed by hand may give it: anything
// but what a run puts into a first word makes its line malformed, the journal damaged there, and
// the ghost is left as it is.
struct InsertionCase {
  const char* name;
  const char* insertion;
  bool valid;                      // a line a run may write
  bool undoes = true;              // and the ghost holds it where the line says
  const char* insertAt = nullptr;  // where the line says it is, when not where the run put it
};

void PrintTo(const InsertionCase& c, std::ostream* out) { *out << c.name; }

class JournalInsertion : public JournalUndoTest,
                         public testing::WithParamInterface<InsertionCase> {};

TEST_P(JournalInsertion, IsOnlyWhatARunInserts) {
  WriteBytes(Old("a.grec"), "map01 1\n");
  const Journal moved = MoveWithJournal({"a.grec"});
  const std::string converted = ReadBytes(New("a.grec"));
  // The line of the rewritten ghost, its insertion replaced and its check made again.
  std::string bytes = ReadBytes(moved.path);
  const std::size_t start = bytes.find("\nrewritten\t") + 1;
  const std::size_t end = bytes.find('\n', start);
  std::vector<std::string> fields;
  for (std::size_t at = start; at < end;) {
    const std::size_t tab = std::min(bytes.find('\t', at), end);
    fields.push_back(bytes.substr(at, tab - at));
    at = tab + 1;
  }
  // Its fields are tagged: the insertion and where it is are found by their tags.
  bool found = false;
  for (std::string& field : fields) {
    if (field.rfind("insertion=", 0) == 0) {
      field = std::string("insertion=") + GetParam().insertion;
      found = true;
    } else if (field.rfind("at=", 0) == 0 && GetParam().insertAt != nullptr) {
      field = std::string("at=") + GetParam().insertAt;
    }
  }
  ASSERT_TRUE(found) << bytes.substr(start, end - start);
  std::string line;
  for (std::size_t at = 0; at + 1 < fields.size(); ++at) line += fields[at] + "\t";
  bytes.replace(start, end + 1 - start, CheckedLine(line));
  WriteBytes(moved.path, bytes);

  Journal journal;
  ASSERT_EQ(ReadJournal(fs, moved.path, journal), kSuccess);
  EXPECT_EQ(journal.damaged, !GetParam().valid);
  EXPECT_EQ(journal.entries.size(), GetParam().valid ? 1u : 0u);
  const bool undoes = GetParam().valid && GetParam().undoes;
  EXPECT_EQ(UndoRun(fs, journal, false).Complete(), undoes);
  if (undoes) {
    EXPECT_EQ(ReadBytes(Old("a.grec")), "map01 1\n");
    return;
  }
  EXPECT_EQ(ReadBytes(New("a.grec")), converted);
  EXPECT_FALSE(stdfs::exists(Old("a.grec")));
}

// Each set's tag goes into a first word in the same way: a line naming either is whole, but only
// the insertion the ghost holds comes out of it.
INSTANTIATE_TEST_SUITE_P(
    Insertions, JournalInsertion,
    testing::Values(InsertionCase{"AsTheRunWroteIt", "tv_ral_", true},
                    InsertionCase{"OfTheOtherSet", "tv_sib_", true, false},
                    InsertionCase{"AtAnotherPlace", "tv_ral_", true, false, "0"},
                    InsertionCase{"Empty", "", false},
                    InsertionCase{"WithoutItsUnderscore", "tv_ral", false},
                    InsertionCase{"UnknownTag", "tv_abc_", false},
                    InsertionCase{"Doubled", "tv_ral_tv_ral_", false},
                    InsertionCase{"UpperCase", "TV_RAL_", false}),
    [](const testing::TestParamInfo<InsertionCase>& info) { return info.param.name; });

// A journal as the first version wrote it: its moved ghosts carry no status, and still go back.
// The journals of earlier versions, with absolute paths: the first without the status of a ghost
// moved as it was nor closing lines of batches, the second with both.
class AnEarlierJournal : public JournalUndoTest, public testing::WithParamInterface<int> {};

TEST_P(AnEarlierJournal, StillReadsAndUndoes) {
  const int version = GetParam();
  WriteBytes(New("a_tv_ral.boo_01"), "edited after the run");
  WriteBytes(New("bigmaptv_ral_01.grec"), "bigmaptv_ral_01 ghost\r\n");
  stdfs::create_directories(Old(""));
  std::string status;
  if (version == 2) {
    struct stat moved {};
    ASSERT_EQ(lstat(New("a_tv_ral.boo_01").c_str(), &moved), 0);
    status = "file\t20\t" +
             std::to_string(moved.st_mtim.tv_sec * 1000000000LL + moved.st_mtim.tv_nsec) + "\t";
  }
  // The size and hash of the rewritten text, as the run recorded them.
  ContentHash rewritten;
  rewritten.Add("bigmaptv_ral_01 ghost\r\n");
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(rewritten.Value()));
  std::vector<std::string> lines = {
      "korvane-journal\t" + std::to_string(version) + "\t1765850000\t" + dir / "old" + "\t" +
          dir / "new" + "\t",
      "moved\t" + Old("a.boo_01") + "\t" + New("a_tv_ral.boo_01") + "\t" + status,
      "rewritten\t" + Old("bigmap01.grec") + "\t" + New("bigmaptv_ral_01.grec") +
          "\t0\ttv_ral_\t6\t1\t23\t" + hash + "\t",
  };
  if (version == 2) lines.push_back("batch\t2\t");
  std::string bytes;
  for (const std::string& line : lines) bytes += CheckedLine(line);
  const std::string path = state + "/20251216-030000-01.journal";
  WriteBytes(path, bytes);

  Journal journal;
  ASSERT_EQ(ReadJournal(fs, path, journal), kSuccess);
  ASSERT_EQ(journal.entries.size(), 2u);
  EXPECT_EQ(journal.entries[0].moved.has_value(), version == 2);
  EXPECT_FALSE(journal.damaged);
  const UndoResult result = UndoRun(fs, journal, false);
  EXPECT_TRUE(result.Complete());
  EXPECT_EQ(ReadBytes(Old("a.boo_01")), "edited after the run");
  EXPECT_EQ(ReadBytes(Old("bigmap01.grec")), "bigmap01 ghost\n");
}

INSTANTIATE_TEST_SUITE_P(Versions, AnEarlierJournal, testing::Values(1, 2));

}  // namespace
}  // namespace korvane::test
