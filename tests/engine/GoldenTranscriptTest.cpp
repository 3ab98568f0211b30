// What the window shows, word for word, in a few whole scenarios: the console and every box, in
// order, compared with a transcript kept in tests/golden. A change to a text changes one
// transcript there; KORVANE_WRITE_GOLDEN=1 writes them anew from what the program says now.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "platform/NativeFileSystem.h"
#include "tests/engine/Installation.h"
#include "tests/support/RecordingUndoProgress.h"
#include "tests/support/TempDir.h"
#include "ui/PreviewUndo.h"

namespace korvane::test {
namespace {

struct Scenario {
  const char* name;
  std::function<void(Installation&, FileSystem&)> act;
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
  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  Installation at(*fs);
  at.MakeMixedInstallation();
  // One ghost a pass: the order of a folder's names is the volume's, which a transcript must not
  // depend on.
  std::filesystem::remove(PathOf(at.Old("ghosts", "x.boo_01")));
  setenv("XDG_STATE_HOME", (at.dir / "state").c_str(), 1);
  at.converter.ReportOldGhosts();
  GetParam().act(at, *fs);
  unsetenv("XDG_STATE_HOME");

  const std::string transcript = Transcript(at);
  const std::string golden = std::string(KORVANE_GOLDEN_DIR) + "/" + GetParam().name + ".txt";
  if (const char* write = std::getenv("KORVANE_WRITE_GOLDEN"); write && std::string(write) == "1")
    WriteBytes(golden, transcript);
  EXPECT_EQ(transcript, ReadBytes(golden)) << "the transcript differs from " << golden;
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, GoldenTranscript,
    testing::Values(
        Scenario{"convert", [](Installation& at, FileSystem&) { at.converter.OnConvert(); }},
        Scenario{"convert_taken_name",
                 [](Installation& at, FileSystem&) {
                   WriteBytes(at.New("bigmaptv_ral_01.boo_01"), "converted before");
                   at.converter.OnConvert();
                 }},
        Scenario{"preview", [](Installation& at, FileSystem& fs) { OnPreview(at.converter, fs); }},
        Scenario{"undo",
                 [](Installation& at, FileSystem& fs) {
                   at.converter.WriteJournals(true);
                   at.converter.OnConvert();
                   RecordingUndoProgress progress;
                   OnUndo(at.converter, fs, progress);
                 }}),
    [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane::test
