// What the window shows, word for word, in a few whole scenarios: the console and every box, in
// order, compared with a transcript kept in tests/golden. A change to a text changes one
// transcript there; KORVANE_WRITE_GOLDEN=1 writes them anew from what the program says now.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <utility>

#include "engine/Executor.h"
#include "engine/Plan.h"
#include "folders/InstallationLayout.h"
#include "platform/NativeFileSystem.h"
#include "tests/engine/Installation.h"
#include "tests/support/FullDiskFileSystem.h"
#include "tests/support/MeddlingFileSystem.h"
#include "tests/support/RecordingUndoProgress.h"
#include "tests/support/TempDir.h"
#include "ui/ConsoleLog.h"
#include "ui/PreviewUndo.h"

namespace korvane::test {
namespace {

// The file systems a scenario acts through: the real one, whose journals may be given little room,
// under one told to fail or meddle.
struct Files {
  std::unique_ptr<FileSystem> real = NativeFileSystem();
  FullDiskFileSystem disk{*real};
  MeddlingFileSystem fs{disk};
};

struct Scenario {
  const char* name;
  // Changes the installation before the window opens; none leaves it as made.
  std::function<void(Installation&)> arrange;
  std::function<void(Installation&, Files&)> act;
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// The name of a message box in a transcript; none for the console's calls.
const char* BoxName(UiCall::Kind kind) {
  switch (kind) {
    case UiCall::Kind::kConfirm:
      return "confirm";
    case UiCall::Kind::kAsk:
      return "ask";
    case UiCall::Kind::kInform:
      return "inform";
    case UiCall::Kind::kWarn:
      return "warn";
    case UiCall::Kind::kPublish:
    case UiCall::Kind::kScrollToEnd:
      break;
  }
  return nullptr;
}

// The calls to the window as text, without what changes from one run to the next: the temporary
// folder, the run's name and time.
std::string Transcript(const Installation& at) {
  std::string text;
  std::string console;
  for (const UiCall& call : at.ui.calls) {
    if (call.kind == UiCall::Kind::kPublish) console = call.text;
    if (const char* box = BoxName(call.kind))
      text += std::string("[") + box + "]\r\n" + call.text + "\r\n";
  }
  text = "[console]\r\n" + console + "\r\n" + text;
  std::string stable;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, at.dir.Path().size(), at.dir.Path()) == 0) {
      stable += "<tmp>";
      i += at.dir.Path().size();
    } else {
      stable += text[i++];
    }
  }
  stable = std::regex_replace(stable, std::regex("[0-9]{8}T[0-9]{6}Z-[0-9]+"), "<run>");
  return std::regex_replace(
      stable, std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"), "<time>");
}

class GoldenTranscript : public testing::TestWithParam<Scenario> {};

TEST_P(GoldenTranscript, IsWhatTheWindowShows) {
  Files files;
  Installation at(files.fs);
  at.MakeMixedInstallation();
  // One ghost a pass: the order of a folder's names is the volume's, which a transcript must not
  // depend on.
  std::filesystem::remove(PathOf(at.Old("ghosts", "x.boo_01")));
  if (GetParam().arrange) GetParam().arrange(at);
  setenv("XDG_STATE_HOME", (at.dir / "state").c_str(), 1);
  at.converter.ReportOldGhosts();
  GetParam().act(at, files);
  unsetenv("XDG_STATE_HOME");

  const std::string transcript = Transcript(at);
  const std::string golden = std::string(KORVANE_GOLDEN_DIR) + "/" + GetParam().name + ".txt";
  if (const char* write = std::getenv("KORVANE_WRITE_GOLDEN"); write && std::string(write) == "1")
    WriteBytes(golden, transcript);
  EXPECT_EQ(transcript, ReadBytes(golden)) << "the transcript differs from " << golden;
}

void Convert(Installation& at, Files&) { at.converter.OnConvert(); }

INSTANTIATE_TEST_SUITE_P(
    Scenarios, GoldenTranscript,
    testing::Values(
        Scenario{"convert", {}, Convert},
        Scenario{"convert_taken_name",
                 [](Installation& at) {
                   WriteBytes(at.New("bigmaptv_ral_01.boo_01"), "converted before");
                 },
                 Convert},
        // Names with control characters, each shown escaped on its line: a line feed that would
        // make an error line of its own, a carriage return, tabs, ESC, DEL, a C1 control; UTF-8
        // as it is. The .boo_01's new name is taken, so that its error line names it.
        Scenario{"convert_control_names",
                 [](Installation& at) {
                   const auto rename = [&](const char* folder, const char* from, const char* to) {
                     std::filesystem::rename(PathOf(at.Old(folder, from)),
                                             PathOf(at.Old(folder, to)));
                   };
                   rename("ghosts", "bigmap01.grec", "big\n*Error* : \"x\" -> gone\r\n01.grec");
                   rename("ghosts", "bigmap01.boo_01", "tab\tcr\rmap01.boo_01");
                   WriteBytes(at.New("tab\tcr\rmaptv_ral_01.boo_01"), "converted before");
                   rename("ghosts_sib", "Dune7.GREC", "d\x1b[2J\x7f\xc2\x85\xc3\xa9\t7.GREC");
                 },
                 Convert},
        // Roots typed with a separator at their end, kept as typed: the paths double it.
        Scenario{"convert_roots_ending_in_separator",
                 [](Installation& at) {
                   at.state.oldRoot += kSeparator;
                   at.state.newRoot += kSeparator;
                 },
                 Convert},
        // The folders under other cases of their names: the lines name them as they are.
        Scenario{"convert_folder_case",
                 [](Installation& at) {
                   for (const auto& [folder, renamed] :
                        {std::pair{"old/ghosts", "old/Ghosts"},
                         std::pair{"old/ghosts_sib", "old/GHOSTS_SIB"},
                         std::pair{"new/system", "new/SYSTEM"}})
                     std::filesystem::rename(PathOf(at.dir / folder), PathOf(at.dir / renamed));
                 },
                 Convert},
        // A .grec changed while its batch copies it, a .boo_01 that is a link, and a .grec with
        // no first word to tag.
        Scenario{"convert_ghost_problems",
                 [](Installation& at) {
                   const std::string link = at.Old("ghosts", "bigmap01.boo_01");
                   std::filesystem::remove(PathOf(link));
                   WriteBytes(at.dir / "elsewhere.boo_01", "not a ghost");
                   std::filesystem::create_symlink(PathOf(at.dir / "elsewhere.boo_01"),
                                                   PathOf(link));
                   WriteBytes(at.Old("ghosts_sib", "Dune7.GREC"), "nospace\n");
                 },
                 [](Installation& at, Files& files) {
                   const std::string grec = at.Old("ghosts", "bigmap01.grec");
                   files.fs.during = [grec] { WriteBytes(grec, ReadBytes(grec) + "laps 4\n"); };
                   at.converter.OnConvert();
                 }},
        Scenario{"convert_unreadable_folder",
                 {},
                 [](Installation& at, Files& files) {
                   for (const char* pattern : {"*.grec", "*.boo_01"})
                     files.fs.FailFindOf(at.Old("ghosts_sib", pattern),
                                         ErrorCode::FromSystem(EACCES));
                   at.converter.OnConvert();
                 }},
        Scenario{"convert_folder_read_only",
                 {},
                 [](Installation& at, Files& files) {
                   files.fs.unchangeable = at.dir / "old/ghosts_sib";
                   at.converter.OnConvert();
                 }},
        // The Ral folder swapped for another after a first batch of one ghost: the window's
        // console, in batches of one, of a run that does not make the ghost folder itself.
        Scenario{"convert_folder_swapped",
                 {},
                 [](Installation& at, Files& files) {
                   MeddlingFileSystem& fs = files.fs;
                   const std::string folder = at.dir / "old/ghosts";
                   WriteBytes(at.dir / "elsewhere/bigmap01.boo_01", "not a ghost of this run");
                   std::filesystem::create_directories(PathOf(at.New("")));
                   RecordingRunEvents swapper;
                   swapper.afterBatch = [&](std::size_t ghostsDone) {
                     if (ghostsDone != 1) return;
                     std::filesystem::rename(PathOf(folder), PathOf(folder + ".away"));
                     std::filesystem::rename(PathOf(at.dir / "elsewhere"), PathOf(folder));
                   };
                   ConsoleLog log(at.state);
                   CarryOut(fs,
                            PlanConversion(fs, PlanPasses(fs, at.state.oldRoot),
                                           NewGhostFolder(fs, at.state.newRoot), false),
                            nullptr, {&log, &swapper}, BatchLimits{1, 1});
                 }},
        // The journal's disk full before the first batch's lines are written.
        Scenario{"convert_journal_full",
                 {},
                 [](Installation& at, Files& files) {
                   at.converter.WriteJournals(true);
                   files.disk.room = 1000;
                   at.converter.OnConvert();
                 }},
        // The census again, after Set Paths took another old installation.
        Scenario{"census_again",
                 {},
                 [](Installation& at, Files&) {
                   at.state.oldRoot = at.dir / "other";
                   WriteBytes(at.Old("ghosts_sib", "b.grec"), "b");
                   at.converter.ReportOldGhosts();
                 }},
        Scenario{"preview",
                 {},
                 [](Installation& at, Files& files) { OnPreview(at.converter, files.fs); }},
        Scenario{"undo",
                 {},
                 [](Installation& at, Files& files) {
                   at.converter.WriteJournals(true);
                   at.converter.OnConvert();
                   RecordingUndoProgress progress;
                   OnUndo(at.converter, files.fs, progress);
                 }}),
    [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane::test
