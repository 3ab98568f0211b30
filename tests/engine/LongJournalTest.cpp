#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Journal.h"
#include "engine/RunHistory.h"
#include "engine/Undo.h"
#include "platform/NativeFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;
using Outcome = UndoneGhost::Outcome;

// A run of many batches, far more ghosts than an undo reads back at once from the journal's file,
// each ghost moved as it was and journaled as a run journals it.
class LongJournalTest : public testing::Test {
 protected:
  static constexpr std::size_t kGhosts = 1300;
  static constexpr std::size_t kBatch = 256;

  LongJournalTest() {
    stdfs::create_directories(PathOf(dir / "old/ghosts"));
    stdfs::create_directories(PathOf(state));
    JournalWriter writer;
    EXPECT_EQ(writer.Create(*fs, state, {1765850000, dir / "old", dir / "new", {}, {}, {}}),
              kSuccess);
    std::vector<JournalEntry> batch;
    for (std::size_t ghost = 0; ghost < kGhosts; ++ghost) {
      JournalEntry& entry = batch.emplace_back();
      entry.oldPath = Old(ghost);
      entry.newPath = New(ghost);
      WriteBytes(entry.newPath, "ghost " + std::to_string(ghost));
      EXPECT_EQ(fs->Status(entry.newPath, entry.moved.emplace()), kSuccess);
      if (batch.size() < kBatch && ghost + 1 < kGhosts) continue;
      EXPECT_EQ(writer.Add(batch), kSuccess);
      batch.clear();
    }
    EXPECT_EQ(writer.Flush(), kSuccess);
    writer.Finish();
    path = writer.Path();
  }

  std::string Name(std::size_t ghost) const {
    std::string name = "g";
    return name.append(std::to_string(ghost)).append(".boo_01");
  }
  std::string Old(std::size_t ghost, const std::string& root = "old") const {
    return dir / (root + "/ghosts/" + Name(ghost));
  }
  std::string New(std::size_t ghost, const std::string& root = "new") const {
    return dir / (root + "/system/ghosts/" + Name(ghost));
  }

  // The run as a listing gives it: without its entries.
  Journal Listed() const {
    std::vector<Journal> runs;
    EXPECT_EQ(ReadRuns(*fs, state, runs), kSuccess);
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs.empty() || runs[0].entries.empty());
    return runs.empty() ? Journal() : runs[0];
  }

  TempDir dir;
  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  const std::string state = dir / "state";
  std::string path;
};

// What happened to the journal or the installations after the run.
struct AfterTheRun {
  const char* name;
  bool tornTail;   // a line cut short after the last batch
  bool relocated;  // both installations moved elsewhere, and the undo told so
};

void PrintTo(const AfterTheRun& c, std::ostream* out) { *out << c.name; }

class LongJournalUndo : public LongJournalTest, public testing::WithParamInterface<AfterTheRun> {};

// An undo of the run as a listing gives it reads its ghosts from the journal's file as it goes,
// never all at once: it finds every one, last first, as an undo of the journal read whole does, and
// puts them back.
TEST_P(LongJournalUndo, ReadsTheFileAsItGoesAndFindsWhatAWholeReadingFinds) {
  if (GetParam().tornTail) std::ofstream(PathOf(path), std::ios::app) << "moved\tcut short";
  const std::string oldRoot = GetParam().relocated ? "moved/old" : "old";
  const std::string newRoot = GetParam().relocated ? "moved/new" : "new";
  Journal whole;
  ASSERT_EQ(ReadJournal(*fs, path, whole), kSuccess);
  Journal listed = Listed();
  if (GetParam().relocated) {
    stdfs::create_directories(PathOf(dir / "moved"));
    stdfs::rename(PathOf(dir / "old"), PathOf(dir / oldRoot));
    stdfs::rename(PathOf(dir / "new"), PathOf(dir / newRoot));
    for (Journal* journal : {&whole, &listed})
      RelocateJournal(*journal, dir / oldRoot, dir / newRoot);
  }

  const UndoResult fromMemory = UndoRun(*fs, whole, true);
  std::vector<UndoneGhost> fromFile;
  const UndoResult dry =
      UndoRun(*fs, listed, true, [&](const UndoneGhost& ghost) { fromFile.push_back(ghost); });
  EXPECT_TRUE(dry.ghosts.empty());
  EXPECT_EQ(dry.damaged, GetParam().tornTail);
  ASSERT_EQ(fromFile.size(), kGhosts);
  ASSERT_EQ(fromMemory.ghosts.size(), kGhosts);
  for (std::size_t at = 0; at < kGhosts; ++at) {
    const std::size_t ghost = kGhosts - 1 - at;
    EXPECT_EQ(fromFile[at].from, New(ghost, newRoot));
    EXPECT_EQ(fromFile[at].to, Old(ghost, oldRoot));
    EXPECT_EQ(fromFile[at].outcome, Outcome::kRestored);
    EXPECT_EQ(fromMemory.ghosts[at].from, fromFile[at].from);
  }

  const UndoResult undone = UndoRun(*fs, listed, false, [](const UndoneGhost&) {});
  EXPECT_EQ(undone.Looked(), kGhosts);
  EXPECT_EQ(undone.Back(), kGhosts);
  EXPECT_EQ(undone.Complete(), !GetParam().tornTail);
  for (std::size_t ghost = 0; ghost < kGhosts; ++ghost)
    ASSERT_EQ(ReadBytes(Old(ghost, oldRoot)), "ghost " + std::to_string(ghost));
  EXPECT_EQ(Listed().undone, !GetParam().tornTail);
}

INSTANTIATE_TEST_SUITE_P(Runs, LongJournalUndo,
                         testing::Values(AfterTheRun{"AsWritten", false, false},
                                         AfterTheRun{"TornTail", true, false},
                                         AfterTheRun{"Relocated", false, true}),
                         [](const testing::TestParamInfo<AfterTheRun>& info) {
                           return info.param.name;
                         });

// The undo reads the journal twice: through, for the checks it makes before moving any ghost, then
// back from its end as it moves them. Bytes changed in between were not checked: the undo stops
// before them, the ghosts they name stay where the run put them, and the run is not undone.
TEST_F(LongJournalTest, BytesChangedDuringTheUndoAreNotActedOn) {
  const Journal listed = Listed();
  const std::size_t firstGhostLine = ReadBytes(path).find(std::string("/").append(Name(0)));
  ASSERT_NE(firstGhostLine, std::string::npos);
  bool changed = false;
  const UndoResult result = UndoRun(*fs, listed, false, [&](const UndoneGhost&) {
    if (changed) return;
    changed = true;
    std::fstream file(PathOf(path), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(firstGhostLine + 1));
    file.put('h');
  });
  EXPECT_TRUE(result.damaged);
  EXPECT_FALSE(result.Complete());
  EXPECT_EQ(result.Back(), result.Looked());
  EXPECT_GT(result.Looked(), 0u);
  EXPECT_LT(result.Looked(), kGhosts);
  for (std::size_t ghost = 0; ghost < kGhosts; ++ghost) {
    const bool back = ghost >= kGhosts - result.Looked();
    ASSERT_EQ(stdfs::exists(PathOf(Old(ghost))), back) << ghost;
    ASSERT_EQ(stdfs::exists(PathOf(New(ghost))), !back) << ghost;
  }
  EXPECT_FALSE(Listed().undone);
}

}  // namespace
}  // namespace korvane::test
