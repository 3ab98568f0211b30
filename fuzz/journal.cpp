// The journal reader, through a dry undo: the input is written as a journal file in a state folder
// of its own and undone, in a dry run, against installations in a temporary folder that hold what
// a run left (corpus/journal holds that run's journal). Whatever the journal says, a dry undo
// changes nothing and names only ghosts of those installations. Each input is read twice: as it
// is, and with every whole line given its right check, so that what lies behind the checks is
// reached too.
#include <chrono>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ContentHash.h"
#include "engine/FirstWord.h"
#include "engine/Journal.h"
#include "engine/Undo.h"
#include "fuzz/Check.h"
#include "platform/NativeFileSystem.h"
#include "platform/Path.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreeSnapshot.h"

namespace {

using namespace korvane;

// What a run of korvane-cli convert left of an installation, from which the journal of
// corpus/journal comes: the converted ghosts, the ghosts moved as they were (with their time),
// and the old ghost folders.
struct Installations {
  Installations() {
    const auto write = [&](const std::string& relative, const std::string& bytes,
                           bool movedAsItWas) {
      const std::string path = dir / ("installations/" + relative);
      test::WriteBytes(path, bytes);
      if (!movedAsItWas) return;
      // The ghosts were moved with the time they had under their old names.
      std::filesystem::last_write_time(
          test::PathOf(path), std::chrono::file_clock::from_sys(
                                  std::chrono::sys_seconds(std::chrono::seconds(1700000000))));
    };
    write("new/system/ghosts/bigmap01_tv_ral.grec",
          *RewriteFirstWord("bigmap01 2 17\r\n3 4\r\n", "ral"), false);
    write("new/system/ghosts/Dune7_tv_sib.grec", *RewriteFirstWord("dune7 a\nb\n", "sib"), false);
    write("new/system/ghosts/bigmaptv_ral_01.boo_01", "ral boo 1", true);
    write("new/system/ghosts/tv_ral_x.boo_01", "ral boo 2", true);
    write("new/system/ghosts/duntv_sib_e7.boo_01", "sib boo", true);
    write("old/ghosts/readme.txt", "not a ghost", false);
    std::filesystem::create_directories(test::PathOf(dir / "installations/old/ghosts_sib"));
    std::filesystem::create_directories(test::PathOf(dir / "state"));
    before = test::Snapshot(dir / "installations", true);
  }

  test::TempDir dir;
  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  const std::string oldRoot = dir / "installations/old";
  const std::string newRoot = dir / "installations/new";
  const std::string journalPath = dir / "state/20261216T000000Z-000001.journal";
  test::Tree before;
};

// The bytes with every line that ends in LF given the check of what comes before its last tab
// (a line without a tab becomes one field).
std::string Resealed(std::string_view bytes) {
  std::string out;
  for (std::size_t end; (end = bytes.find('\n')) != std::string_view::npos;) {
    const std::string_view line = bytes.substr(0, end);
    const std::size_t lastTab = line.rfind('\t');
    std::string fields(line.substr(0, lastTab == std::string_view::npos ? line.size() : lastTab));
    fields += '\t';
    ContentHash check;
    check.Add(fields);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, check.Value());
    out += fields;
    out += hex;
    out += '\n';
    bytes.remove_prefix(end + 1);
  }
  out += bytes;
  return out;
}

void DryUndo(Installations& at, const std::string& bytes) {
  test::WriteBytes(at.journalPath, bytes);
  Journal journal;
  ReadJournal(*at.fs, at.journalPath, journal);
  if (!journal.headerRead) return;
  RelocateJournal(journal, at.oldRoot, at.newRoot);
  const UndoResult result = UndoRun(*at.fs, journal, true);
  FUZZ_CHECK(test::Snapshot(at.dir / "installations", true) == at.before);
  if (result.locked || !result.missingRoot.empty() || !result.invalidPath.empty() ||
      !result.linkedFolder.empty()) {
    FUZZ_CHECK(result.ghosts.empty());
    return;
  }
  FUZZ_CHECK(result.ghosts.size() == journal.entries.size());
  for (const UndoneGhost& ghost : result.ghosts)
    FUZZ_CHECK(PathBelow(at.newRoot, ghost.from) && PathBelow(at.oldRoot, ghost.to));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Installations installations;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  DryUndo(installations, bytes);
  DryUndo(installations, Resealed(bytes));
  return 0;
}
