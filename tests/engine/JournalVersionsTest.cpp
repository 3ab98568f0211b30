#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ContentHash.h"
#include "engine/Journal.h"
#include "engine/RunHistory.h"
#include "engine/Undo.h"
#include "platform/NativeFileSystem.h"
#include "platform/Path.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;

std::string Hex16(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// Every occurrence of what in text replaced by with.
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// A journal's text as a version wrote it, each line without its check, which is added here as a
// run adds it. {old} and {new} stand for the roots, {/} for the system's separator, {modified} for
// the moved ghost's time and {hash} for the rewritten ghost's hash.
struct VersionCase {
  const char* name;
  const char* text;
};

void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }

// A run of two ghosts, as each version journaled it: a .boo_01 moved as it was and a .grec whose
// first word was rewritten, its first line ending in a bare LF before.
const VersionCase kVersions[] = {
    {"Version1",
     "korvane-journal\t1\t1765850000\t{old}\t{new}\t\n"
     "moved\t{old}{/}ghosts{/}a.boo_01\t{new}{/}system{/}ghosts{/}a_tv_ral.boo_01\t\n"
     "rewritten\t{old}{/}ghosts{/}bigmap01.grec\t{new}{/}system{/}ghosts{/}bigmaptv_ral_01.grec\t"
     "0\ttv_ral_\t6\t1\t23\t{hash}\t\n"},
    {"Version2",
     "korvane-journal\t2\t1765850000\t{old}\t{new}\t\n"
     "moved\t{old}{/}ghosts{/}a.boo_01\t{new}{/}system{/}ghosts{/}a_tv_ral.boo_01\tfile\t9\t"
     "{modified}\t\n"
     "rewritten\t{old}{/}ghosts{/}bigmap01.grec\t{new}{/}system{/}ghosts{/}bigmaptv_ral_01.grec\t"
     "0\ttv_ral_\t6\t1\t23\t{hash}\t\n"
     "batch\t2\t\n"},
    {"Version3",
     "korvane-journal\t3\t1765850000\t{old}\t{new}\t\n"
     "folder\tghosts\t755\t\n"
     "moved\tghosts/a.boo_01\tsystem/ghosts/a_tv_ral.boo_01\tfile\t9\t{modified}\t\n"
     "rewritten\tghosts/bigmap01.grec\tsystem/ghosts/bigmaptv_ral_01.grec\t0\ttv_ral_\t6\t1\t23\t"
     "{hash}\t\n"
     "batch\t2\t\n"},
    {"Version4",
     "korvane-journal\t4\t1765850000\t{old}\t{new}\t\n"
     "folder\tghosts\t755\t\n"
     "place\t{new}{/}system{/}ghosts\t{new}{/}system{/}ghosts\t\n"
     "place\t{old}{/}ghosts\t{old}{/}ghosts\t\n"
     "moved\tghosts/a.boo_01\tsystem/ghosts/a_tv_ral.boo_01\tfile\t9\t{modified}\t644\t\n"
     "rewritten\tghosts/bigmap01.grec\tsystem/ghosts/bigmaptv_ral_01.grec\t0\ttv_ral_\t6\t1\t23\t"
     "{hash}\t\n"
     "batch\t2\t\n"},
    // Fields of a later program, which this one does not know, in lines whose fields come in any
    // order.
    {"Version5WithFieldsItDoesNotKnow",
     "korvane-journal\t5\tnew={new}\ttime=1765850000\tmachine=the other one\told={old}\t\n"
     "folder\tpath=ghosts\tmode=755\tacl=\t\n"
     "place\tpath={old}{/}ghosts\treal={old}{/}ghosts\t\n"
     "moved\told=ghosts/a.boo_01\tnew=system/ghosts/a_tv_ral.boo_01\tkind=file\tsize=9\t"
     "modified={modified}\tmode=644\tsha256=ff00\t\n"
     "rewritten\tsize=23\told=ghosts/bigmap01.grec\tnew=system/ghosts/bigmaptv_ral_01.grec\t"
     "readonly=0\tinsertion=tv_ral_\tat=6\tends=1\thash={hash}\tencoding=latin1\t\n"
     "batch\tghosts=2\tseconds=1\t\n"},
    // A third ghost whose move the first batch recorded stayed after all, as the second batch says:
    // the run is the same two ghosts.
    {"Version6WithAGhostThatStayed",
     "korvane-journal\t6\ttime=1765850000\told={old}\tnew={new}\t\n"
     "folder\tpath=ghosts\tmode=755\t\n"
     "place\tpath={old}{/}ghosts\treal={old}{/}ghosts\t\n"
     "made\tpath=system/ghosts\t\n"
     "moved\told=ghosts/a.boo_01\tnew=system/ghosts/a_tv_ral.boo_01\tkind=file\tsize=9\t"
     "modified={modified}\tmode=644\t\n"
     "moved\told=ghosts/c.boo_01\tnew=system/ghosts/c_tv_ral.boo_01\tkind=file\tsize=9\t"
     "modified={modified}\tmode=644\t\n"
     "batch\tghosts=2\t\n"
     "stayed\told=ghosts/c.boo_01\tnew=system/ghosts/c_tv_ral.boo_01\t\n"
     "rewritten\told=ghosts/bigmap01.grec\tnew=system/ghosts/bigmaptv_ral_01.grec\treadonly=0\t"
     "insertion=tv_ral_\tat=6\tends=1\tsize=23\thash={hash}\t\n"
     "batch\tghosts=1\t\n"},
    // The old ghost folder's owner, and the rewritten ghost's own time and number.
    {"Version7",
     "korvane-journal\t7\ttime=1765850000\told={old}\tnew={new}\t\n"
     "folder\tpath=ghosts\tmode=755\towner=0\tgroup=0\t\n"
     "place\tpath={old}{/}ghosts\treal={old}{/}ghosts\t\n"
     "made\tpath=system/ghosts\t\n"
     "moved\told=ghosts/a.boo_01\tnew=system/ghosts/a_tv_ral.boo_01\tkind=file\tsize=9\t"
     "modified={modified}\tmode=644\t\n"
     "rewritten\told=ghosts/bigmap01.grec\tnew=system/ghosts/bigmaptv_ral_01.grec\treadonly=0\t"
     "insertion=tv_ral_\tat=6\tends=1\tsize=23\thash={hash}\tmodified={modified}\tid=12\t\n"
     "batch\tghosts=2\t\n"},
};

class JournalOfAVersion : public testing::TestWithParam<VersionCase> {
 protected:
  std::string Old(const std::string& name) const { return dir / ("old/ghosts/" + name); }
  std::string New(const std::string& name) const { return dir / ("new/system/ghosts/" + name); }

  // The run's two converted ghosts and its journal, as the version wrote it; the journal's path.
  std::string WriteRun() const;

  TempDir dir;
  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  const std::string state = dir / "state";
};

std::string JournalOfAVersion::WriteRun() const {
  stdfs::create_directories(PathOf(dir / "old/ghosts"));
  WriteBytes(New("a_tv_ral.boo_01"), "boo bytes");
  WriteBytes(New("bigmaptv_ral_01.grec"), "bigmaptv_ral_01 ghost\r\n");
  EntryStatus moved;
  EXPECT_EQ(fs->Status(New("a_tv_ral.boo_01"), moved), kSuccess);
  ContentHash rewritten;
  rewritten.Add("bigmaptv_ral_01 ghost\r\n");

  std::string lines = GetParam().text;
  for (const auto& [what, with] : {std::pair<std::string, std::string>{"{old}", dir / "old"},
                                   {"{new}", dir / "new"},
                                   {"{/}", std::string(1, kSeparator)},
                                   {"{modified}", std::to_string(moved.modified)},
                                   {"{hash}", Hex16(rewritten.Value())}})
    lines = Replaced(lines, what, with);
  std::string bytes;
  for (std::size_t start = 0; start < lines.size();) {
    const std::size_t end = lines.find('\n', start);
    const std::string fields = lines.substr(start, end - start);
    ContentHash check;
    check.Add(fields);
    bytes += fields + Hex16(check.Value()) + "\n";
    start = end + 1;
  }
  const std::string path = state + kSeparator + "20251216T020000Z-000001.journal";
  WriteBytes(path, bytes);
  return path;
}

TEST_P(JournalOfAVersion, IsReadListedAndUndone) {
  const std::string path = WriteRun();
  Journal journal;
  ASSERT_EQ(ReadJournal(*fs, path, journal), kSuccess);
  EXPECT_FALSE(journal.damaged);
  EXPECT_EQ(journal.header.time, 1765850000);
  EXPECT_EQ(journal.header.oldRoot, dir / "old");
  ASSERT_EQ(journal.entries.size(), 2u);
  EXPECT_EQ(journal.entries[0].oldPath, Old("a.boo_01"));
  EXPECT_EQ(journal.entries[0].newPath, New("a_tv_ral.boo_01"));
  EXPECT_EQ(journal.entries[1].kind, JournalEntry::Kind::kRewritten);
  EXPECT_EQ(journal.entries[1].newPath, New("bigmaptv_ral_01.grec"));

  // The listing tells the same, and so does the summary it leaves for the next one.
  for (int listing = 0; listing < 2; ++listing) {
    std::vector<Journal> runs;
    ASSERT_EQ(ReadRuns(*fs, state, runs), kSuccess);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].id, "20251216T020000Z-000001");
    EXPECT_EQ(runs[0].header.newRoot, dir / "new");
    EXPECT_EQ(runs[0].ghosts, 2u);
    EXPECT_FALSE(runs[0].damaged);
    EXPECT_FALSE(runs[0].undone);
  }

  const UndoResult result = UndoRun(*fs, journal, false);
  EXPECT_TRUE(result.Complete());
  EXPECT_EQ(ReadBytes(Old("a.boo_01")), "boo bytes");
  EXPECT_EQ(ReadBytes(Old("bigmap01.grec")), "bigmap01 ghost\n");
  // The rewritten ghost gets back the time it had, where the journal recorded it.
  if (const std::optional<std::int64_t> modified = journal.entries[1].rewrite.modified) {
    EntryStatus back;
    ASSERT_EQ(fs->Status(Old("bigmap01.grec"), back), kSuccess);
    EXPECT_EQ(back.modified, *modified);
  }
  EXPECT_FALSE(stdfs::exists(PathOf(New("a_tv_ral.boo_01"))));
  std::vector<Journal> runs;
  ASSERT_EQ(ReadRuns(*fs, state, runs), kSuccess);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].undone);
}

// An undo of the run as the listing gives it reads its ghosts from the file as it goes: it finds
// them as an undo of the journal read whole does, and puts them back.
TEST_P(JournalOfAVersion, IsUndoneFromItsFileAsFromMemory) {
  const std::string path = WriteRun();
  Journal whole;
  ASSERT_EQ(ReadJournal(*fs, path, whole), kSuccess);
  std::vector<Journal> runs;
  ASSERT_EQ(ReadRuns(*fs, state, runs), kSuccess);
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_TRUE(runs[0].entries.empty());

  const UndoResult fromMemory = UndoRun(*fs, whole, true);
  const UndoResult fromFile = UndoRun(*fs, runs[0], true);
  ASSERT_EQ(fromFile.ghosts.size(), 2u);
  EXPECT_EQ(fromFile.ghosts[0].from, New("bigmaptv_ral_01.grec"));
  for (std::size_t at = 0; at < fromFile.ghosts.size(); ++at) {
    EXPECT_EQ(fromFile.ghosts[at].from, fromMemory.ghosts[at].from);
    EXPECT_EQ(fromFile.ghosts[at].to, fromMemory.ghosts[at].to);
    EXPECT_EQ(fromFile.ghosts[at].outcome, UndoneGhost::Outcome::kRestored);
  }

  EXPECT_TRUE(UndoRun(*fs, runs[0], false).Complete());
  EXPECT_EQ(ReadBytes(Old("a.boo_01")), "boo bytes");
  EXPECT_EQ(ReadBytes(Old("bigmap01.grec")), "bigmap01 ghost\n");
  ASSERT_EQ(ReadRuns(*fs, state, runs), kSuccess);
  EXPECT_TRUE(runs[0].undone);
}

INSTANTIATE_TEST_SUITE_P(Versions, JournalOfAVersion, testing::ValuesIn(kVersions),
                         [](const testing::TestParamInfo<VersionCase>& info) {
                           return info.param.name;
                         });

// What may happen to a journal after its run wrote its summary, at once or later: the listing
// trusts the summary only while it still tells the journal's own story.
struct AfterTheRun {
  const char* name;
  void (*change)(const std::string& journal, const std::string& summary);
  std::size_t ghosts;
  bool damaged;
};

void PrintTo(const AfterTheRun& c, std::ostream* out) { *out << c.name; }

// A run of two batches of two ghosts, its journal written and finished; the journal's path.
std::string WriteRun(FileSystem& fs, const TempDir& dir) {
  const std::string state = dir / "state";
  stdfs::create_directories(PathOf(state));
  JournalWriter writer;
  EXPECT_EQ(writer.Create(fs, state, {1765850000, dir / "old", dir / "new", {}, {}, {}}), kSuccess);
  for (const char* batch : {"a", "b"}) {
    std::vector<JournalEntry> entries(2);
    for (std::size_t at = 0; at < entries.size(); ++at) {
      const std::string name = batch + std::to_string(at) + ".boo_01";
      entries[at].oldPath = dir / ("old/ghosts/" + name);
      entries[at].newPath = dir / ("new/system/ghosts/" + name);
      entries[at].moved =
          EntryStatus{EntryStatus::Kind::kFile, 0, 0, 9, 1765850000, false, 0644, 0, 0, 1};
    }
    EXPECT_EQ(writer.Add(entries), kSuccess);
    EXPECT_EQ(writer.Flush(), kSuccess);
  }
  writer.Finish();
  return writer.Path();
}

std::string SummaryOf(const std::string& journal) {
  return journal.substr(0, journal.size() - 8) + ".summary";
}

class SummaryOfARun : public testing::TestWithParam<AfterTheRun> {};

TEST_P(SummaryOfARun, IsTrustedOnlyWhileItMatchesItsJournal) {
  TempDir dir;
  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  const std::string state = dir / "state";
  const std::string journal = WriteRun(*fs, dir);
  const std::string summary = SummaryOf(journal);
  ASSERT_TRUE(stdfs::exists(PathOf(summary)));

  GetParam().change(journal, summary);
  for (int listing = 0; listing < 2; ++listing) {
    std::vector<Journal> runs;
    ASSERT_EQ(ReadRuns(*fs, state, runs), kSuccess);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].headerRead);
    EXPECT_EQ(runs[0].header.oldRoot, dir / "old");
    EXPECT_EQ(runs[0].ghosts, GetParam().ghosts);
    EXPECT_EQ(runs[0].damaged, GetParam().damaged);
    EXPECT_TRUE(runs[0].entries.empty());
  }
}

// A summary that still matches its journal is what the listing reads, not the journal.
TEST(SummaryOfARun, IsWhatAListingReadsWhileItMatches) {
  TempDir dir;
  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  const std::string journal = WriteRun(*fs, dir);
  // Written an hour before the listing, whose summary is then written after it for sure.
  const stdfs::file_time_type written = stdfs::last_write_time(PathOf(journal));
  stdfs::last_write_time(PathOf(journal), written - std::chrono::hours(1));
  std::vector<Journal> runs;
  ASSERT_EQ(ReadRuns(*fs, dir / "state", runs), kSuccess);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].ghosts, 4u);

  // The summary made to say something else, its check made again.
  std::string bytes = ReadBytes(SummaryOf(journal));
  bytes = bytes.substr(0, bytes.size() - 17);
  bytes.replace(bytes.find("ghosts=4"), 8, "ghosts=5");
  ContentHash check;
  check.Add(bytes);
  WriteBytes(SummaryOf(journal), bytes + Hex16(check.Value()) + "\n");
  ASSERT_EQ(ReadRuns(*fs, dir / "state", runs), kSuccess);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].ghosts, 5u);
}

// A byte of the last batch changed within the tick of the clock in which the summary was
// written: the journal keeps its size and its time, which is the summary's too.
void FlipAByte(const std::string& journal, const std::string& summary) {
  const stdfs::file_time_type written = stdfs::last_write_time(PathOf(journal));
  std::string bytes = ReadBytes(journal);
  bytes[bytes.rfind("\nmoved\t") + 12] ^= 1;
  WriteBytes(journal, bytes);
  stdfs::last_write_time(PathOf(journal), written);
  stdfs::last_write_time(PathOf(summary), written);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SummaryOfARun,
    testing::Values(AfterTheRun{"Untouched", [](const std::string&, const std::string&) {}, 4,
                                false},
                    AfterTheRun{"AByteOfAnEntryChanged", FlipAByte, 2, true},
                    AfterTheRun{"CutShort",
                                [](const std::string& journal, const std::string&) {
                                  const std::string bytes = ReadBytes(journal);
                                  WriteBytes(journal, bytes.substr(0, bytes.size() - 10));
                                },
                                2, true},
                    AfterTheRun{"SummaryGarbled",
                                [](const std::string&, const std::string& summary) {
                                  std::string bytes = ReadBytes(summary);
                                  bytes.replace(bytes.find("ghosts=4"), 8, "ghosts=7");
                                  WriteBytes(summary, bytes);
                                },
                                4, false},
                    AfterTheRun{"SummaryRemoved",
                                [](const std::string&, const std::string& summary) {
                                  stdfs::remove(PathOf(summary));
                                },
                                4, false}),
    [](const testing::TestParamInfo<AfterTheRun>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane::test
