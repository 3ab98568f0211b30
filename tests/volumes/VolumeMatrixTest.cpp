#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/CliProcess.h"
#include "tests/cli/JsonLine.h"
#include "tests/support/GhostChecks.h"
#include "tests/support/GhostInstallation.h"
#include "tests/support/ImageVolume.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreeSnapshot.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;
using Args = std::vector<std::string>;
using Kind = ImageVolume::Kind;

// Enough that a run takes several batches, and a look at it often finds it in the middle of a move.
constexpr int kManyGhosts = 2000;
// Enough lines of a failure to see a pattern, few enough to read.
constexpr std::size_t kShownLines = 12;

std::string Shown(const std::vector<std::string>& lines) {
  std::string shown;
  for (std::size_t i = 0; i < lines.size() && i < kShownLines; ++i) shown += "  " + lines[i] + "\n";
  if (lines.size() > kShownLines)
    shown += "  (" + std::to_string(lines.size() - kShownLines) + " more)\n";
  return shown;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The lines of the console that report a ghost or a pass in error.
std::vector<std::string> ErrorLines(const std::string& out) {
  std::vector<std::string> errors;
  for (std::string& line : Lines(out))
    if (line.starts_with("*Error*") || line.starts_with("left alone"))
      errors.push_back(std::move(line));
  return errors;
}

// What a command printed, for a failure message.
std::string Output(const CliResult& result) {
  const std::vector<std::string> errors = ErrorLines(result.out);
  const std::vector<std::string> lines = Lines(result.out);
  const std::vector<std::string> tail(lines.end() - std::min<std::size_t>(lines.size(), 4),
                                      lines.end());
  return "exit status " + std::to_string(result.status) + "\n" +
         (errors.empty() ? "" : std::to_string(errors.size()) + " lines in error:\n") +
         Shown(errors) + "its output ends:\n" + Shown(tail) +
         (result.err.empty() ? "" : "standard error: " + result.err);
}

// One line per path that a tree lacks, has more, or holds otherwise than before: other bytes or
// another read-only state (the rest of the permissions is the volume's: NTFS and exFAT keep none).
std::vector<std::string> Differences(const Tree& before, const Tree& after) {
  const auto writable = [](const FileState& state) { return (state.mode & S_IWUSR) != 0; };
  const auto describe = [&](const FileState& state) {
    return std::to_string(state.bytes.size()) + " bytes, " +
           (writable(state) ? "writable" : "read-only");
  };
  std::vector<std::string> differences;
  for (const auto& [path, state] : before) {
    const auto now = after.find(path);
    if (now == after.end())
      differences.push_back(path + ": gone");
    else if (now->second.bytes != state.bytes || writable(now->second) != writable(state))
      differences.push_back(path + ": " + describe(now->second) + " where it had " +
                            describe(state) +
                            (now->second.bytes != state.bytes ? ", other bytes" : ""));
  }
  for (const auto& [path, state] : after)
    if (before.count(path) == 0) differences.push_back(path + ": new, " + describe(state));
  return differences;
}

std::vector<std::string> Joined(std::vector<std::string> lines,
                                const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// An old installation and a new one on volumes that the test makes and mounts, korvane-cli run
// on them with a home (and so a journal folder) and settings of the test's own.
class VolumeTest : public testing::Test {
 protected:
  // The old installation on a volume of oldKind, the new one on a volume of newKind, or on the
  // same volume when there is no newKind.
  void PlaceOn(Kind oldKind, std::optional<Kind> newKind) {
    if (geteuid() != 0) GTEST_SKIP() << "making and mounting volumes needs root";
    unsetenv("XDG_STATE_HOME");
    for (const std::string& folder : {config, home, scratch}) stdfs::create_directories(folder);
    Mount(oldKind, oldVolume);
    if (oldVolume == nullptr) return;
    if (newKind) {
      Mount(*newKind, newVolume);
      if (newVolume == nullptr) return;
    }
    oldRoot = oldVolume->Path() + "/torvel-1.8";
    newRoot = (newVolume ? newVolume : oldVolume)->Path() + "/torvel-1.9";
  }

  CliResult Run(const Args& arguments) { return RunCli(arguments, scratch, home, config); }
  Args Pair(Args arguments) const {
    arguments.insert(arguments.end(), {"--from", oldRoot, "--to", newRoot});
    return arguments;
  }
  std::string GhostFolder() const { return newRoot + "/system/ghosts"; }
  // Both installations, the new one's paths under "new/".
  Tree Both(bool withTimes) const {
    Tree tree = Snapshot(oldRoot, withTimes);
    for (const auto& [path, state] : Snapshot(newRoot, withTimes)) tree["new/" + path] = state;
    return tree;
  }

  TempDir dir;
  const std::string config = dir / "config";
  const std::string home = dir / "home";
  const std::string scratch = dir / "scratch";
  std::unique_ptr<ImageVolume> oldVolume, newVolume;
  std::string oldRoot, newRoot;

 private:
  // Fails the test when the machine lacks a tool, skips it when it cannot mount; `into` is set
  // only when the volume is mounted.
  void Mount(Kind kind, std::unique_ptr<ImageVolume>& into) {
    auto volume = std::make_unique<ImageVolume>(kind);
    if (volume->Result() == ImageVolume::State::kCannotMake) FAIL() << volume->WhyNot();
    if (volume->Result() == ImageVolume::State::kCannotMount)
      GTEST_SKIP() << "this machine cannot mount a volume: " << volume->WhyNot();
    into = std::move(volume);
  }
};

// Where the two installations are, for the file system under test.
enum class Placement {
  kOneVolume,  // both on it
  kFromExt4,   // the old one on ext4, the new one on it
  kToExt4,     // the old one on it, the new one on ext4
};

struct Layout {
  const char* name;  // the file system's
  Kind kind;
  Placement placement;
};

std::string NameOf(const Layout& layout) {
  const char* where = layout.placement == Placement::kOneVolume  ? "OneVolume"
                      : layout.placement == Placement::kFromExt4 ? "FromExt4"
                                                                 : "ToExt4";
  return std::string(layout.name) + "_" + where;
}

void PrintTo(const Layout& layout, std::ostream* out) { *out << NameOf(layout); }

// Ghosts of both sets and both kinds: .grec texts with CR LF and with bare LF line ends, read-only
// ghosts, a title of one character, and a file that is no ghost; every one converts cleanly.
std::vector<OldFile> SmallGhosts() {
  return {
      {kRalSet, "bigmap01.grec", "bigmap01 2 17\r\n3 4 5\r\n"},
      {kRalSet, "lfmap.grec", "lfmap 1 2\n3 4\n"},
      {kRalSet, "frozen.grec", "frozen 9 9\r\nlaps 2\r\n", true},
      {kRalSet, "bigmap01.boo_01", "ral boo 1"},
      {kRalSet, "x.boo_01", std::string("ral\0boo\xff", 8), true},
      {kRalSet, "readme.txt", "not a ghost"},
      {kSibSet, "Dune7.GREC", "dune7 a\nb\r\n"},
      {kSibSet, "dune7.Boo_01", "sib boo"},
  };
}

class FileSystemMatrix : public VolumeTest, public testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    const Layout& layout = GetParam();
    switch (layout.placement) {
      case Placement::kOneVolume:
        PlaceOn(layout.kind, std::nullopt);
        break;
      case Placement::kFromExt4:
        PlaceOn(Kind::kExt4, layout.kind);
        break;
      case Placement::kToExt4:
        PlaceOn(layout.kind, Kind::kExt4);
        break;
    }
  }
};

// Every ghost arrives under its new name; the undo gives back the old tree (names, bytes and
// read-only state as the volume keeps them) and leaves the new ghost folder as it was.
TEST_P(FileSystemMatrix, ConvertThenUndoGivesBackEveryByte) {
  GhostInstallation at = MakeInstallation(SmallGhosts(), oldRoot, newRoot);
  // A ghost converted by an earlier run, which neither this run nor its undo touches.
  const std::string earlier = GhostFolder() + "/earlier_tv_ral.grec";
  WriteBytes(earlier, "earliertv_ral 1\r\n");
  at.others[earlier] = "earliertv_ral 1\r\n";
  const Tree before = Both(false);

  const CliResult run = Run(Pair({"convert", "--yes"}));
  EXPECT_EQ(run.status, 0) << Output(run);
  const std::vector<std::string> problems =
      Joined(GhostProblems(at, Whole::kNewPlaceOnly), StrayEntries(at));
  EXPECT_TRUE(problems.empty()) << "after the run:\n" << Shown(problems);

  const CliResult undo = Run({"undo", "--yes"});
  EXPECT_EQ(undo.status, 0) << Output(undo);
  const std::vector<std::string> notBack = Differences(before, Both(false));
  EXPECT_TRUE(notBack.empty()) << "the installations after the undo:\n" << Shown(notBack);
}

// Where a frozen run stands: whether it is in the middle of a move, or else far enough in to be
// killed all the same; it says what it found.
class MidRun {
 public:
  MidRun(const GhostInstallation& at, std::string folder) : folder_(std::move(folder)) {
    for (const Ghost& ghost : at.ghosts)
      converted_[stdfs::path(ghost.newPath).filename().string()] = ghost.converted.size();
  }

  // Yes when a ghost's new name is taken but does not hold all of the converted ghost (claimed,
  // or being written), or when a quarter of the ghosts are at their new names.
  bool operator()() {
    std::size_t arrived = 0;
    std::error_code error;
    for (const auto& entry : stdfs::directory_iterator(folder_, error)) {
      const std::string name = entry.path().filename().string();
      const auto ghost = converted_.find(name);
      if (ghost == converted_.end()) continue;
      const std::uintmax_t size = entry.file_size(error);
      if (!error && size < ghost->second) {
        found_ = "killed with the new name " + name + " holding " + std::to_string(size) +
                 " of its " + std::to_string(ghost->second) + " bytes";
        return true;
      }
      ++arrived;
    }
    found_ = "killed with " + std::to_string(arrived) + " of " + std::to_string(converted_.size()) +
             " ghosts at their new names";
    return arrived * 4 >= converted_.size();
  }

  const std::string& Found() const { return found_; }

 private:
  std::string folder_;
  std::map<std::string, std::uintmax_t> converted_;  // by new name
  std::string found_;
};

// A run killed mid-run, mid-move where it can be caught there, leaves every ghost whole in one
// place or both; a rerun finishes it: every ghost converted exactly once at its new place, and
// nothing else left behind.
TEST_P(FileSystemMatrix, ARunKilledMidwayIsFinishedByARerun) {
  const GhostInstallation at = MakeInstallation(ManyGhosts(kManyGhosts), oldRoot, newRoot);

  MidRun midRun(at, GhostFolder());
  const CliResult killed =
      RunCliKilledWhen(Pair({"convert", "--yes"}), std::ref(midRun), scratch, home, config);
  ASSERT_TRUE(killed.killed) << "the run was to be killed midway, but ended with "
                             << Output(killed);
  SCOPED_TRACE(midRun.Found());
  const std::vector<std::string> afterKill = GhostProblems(at, Whole::kEitherPlace);
  EXPECT_TRUE(afterKill.empty()) << afterKill.size() << " of " << at.ghosts.size()
                                 << " ghosts not whole after the kill:\n"
                                 << Shown(afterKill);

  const CliResult rerun = Run(Pair({"convert", "--yes"}));
  EXPECT_EQ(rerun.status, 0) << "the rerun: " << Output(rerun);
  const std::vector<std::string> problems =
      Joined(GhostProblems(at, Whole::kNewPlaceOnly), StrayEntries(at));
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems after the rerun:\n"
                                << Shown(problems);
}

std::vector<Layout> AllLayouts() {
  std::vector<Layout> layouts;
  // NTFS and exFAT as players' machines have them: through ntfs-3g and exfat-fuse.
  const std::pair<const char*, Kind> kinds[] = {{"xfs", Kind::kXfs},
                                                {"btrfs", Kind::kBtrfs},
                                                {"ntfs", Kind::kNtfs},
                                                {"exfat", Kind::kExfatFuse}};
  for (const auto& [name, kind] : kinds)
    for (Placement placement : {Placement::kOneVolume, Placement::kFromExt4, Placement::kToExt4})
      layouts.push_back({name, kind, placement});
  return layouts;
}

INSTANTIATE_TEST_SUITE_P(Volumes, FileSystemMatrix, testing::ValuesIn(AllLayouts()),
                         [](const testing::TestParamInfo<Layout>& info) {
                           return NameOf(info.param);
                         });

// Old ghosts on ext4 whose new names differ only by case, which exFAT takes for one name: one of
// each pair may be converted, the other must stay where it is, reported.
class CaseTwinsOnExfat : public VolumeTest {
 protected:
  void SetUp() override {
    PlaceOn(Kind::kExt4, Kind::kExfatFuse);
    if (IsSkipped() || HasFailure()) return;
    at = MakeInstallation(files, oldRoot, newRoot);
  }

  // The ghosts in pairs of twins, as the files list them, then the one without a twin.
  const std::vector<OldFile> files = {
      {kRalSet, "Dup.grec", "dup 1 2\r\nsame\r\n"}, {kRalSet, "dup.grec", "dup 1 2\r\nsame\r\n"},
      {kRalSet, "Odd.grec", "odd 1\r\nfirst\r\n"},  {kRalSet, "odd.grec", "odd 2\r\nsecond\r\n"},
      {kSibSet, "Twin.boo_01", "same boo"},         {kSibSet, "twin.boo_01", "same boo"},
      {kSibSet, "alone.grec", "alone 3\r\n"},
  };
  static constexpr std::size_t kPairs = 3;
  GhostInstallation at;
};

TEST_F(CaseTwinsOnExfat, TheDryRunReportsTheSecondOfEachPair) {
  const Tree before = Both(true);
  const CliResult dry = Run(Pair({"convert", "--dry-run", "--json"}));
  EXPECT_EQ(dry.status, 1) << dry.out << dry.err;
  EXPECT_EQ(Both(true), before) << "the dry run changed the installations";

  // Each ghost's place in the listing, and what the listing says of it.
  std::map<std::string, std::pair<std::size_t, std::map<std::string, std::string>>> listed;
  std::size_t place = 0;
  for (const std::string& line : Lines(dry.out)) {
    const auto object = ParseJsonLine(line);
    ASSERT_TRUE(object.has_value()) << line;
    if (object->at("type") == "ghost") listed[object->at("from")] = {place++, *object};
  }
  for (std::size_t pair = 0; pair < kPairs; ++pair) {
    const Ghost& a = at.ghosts[2 * pair];
    const Ghost& b = at.ghosts[2 * pair + 1];
    ASSERT_TRUE(listed.count(a.oldPath) && listed.count(b.oldPath)) << dry.out;
    const bool aFirst = listed[a.oldPath].first < listed[b.oldPath].first;
    const auto& first = listed[(aFirst ? a : b).oldPath].second;
    const auto& second = listed[(aFirst ? b : a).oldPath].second;
    EXPECT_EQ(first.at("moves"), "true") << first.at("from");
    EXPECT_EQ(first.count("problem"), 0u) << first.at("from");
    EXPECT_EQ(second.at("moves"), "false")
        << second.at("from") << " would go to " << second.at("to")
        << ", which exFAT takes for the name of " << first.at("to");
    EXPECT_EQ(second.count("problem"), 1u)
        << second.at("from") << " is listed with no problem, though exFAT takes " << second.at("to")
        << " for " << first.at("to");
  }
  EXPECT_EQ(listed[at.ghosts.back().oldPath].second.at("moves"), "true");
}

TEST_F(CaseTwinsOnExfat, TheRunConvertsOneOfEachPairAndKeepsTheOther) {
  const CliResult run = Run(Pair({"convert", "--yes"}));
  EXPECT_EQ(run.status, 1) << Output(run);
  EXPECT_EQ(SummaryProblem(at, run.out), "");

  std::set<std::string> expected = {stdfs::path(at.ghosts.back().newPath).filename().string()};
  for (std::size_t pair = 0; pair < kPairs; ++pair) {
    const Ghost& a = at.ghosts[2 * pair];
    const Ghost& b = at.ghosts[2 * pair + 1];
    const bool aKept = stdfs::exists(a.oldPath);
    const bool bKept = stdfs::exists(b.oldPath);
    if (aKept == bKept) {
      ADD_FAILURE() << a.oldPath << " and " << b.oldPath
                    << (aKept ? " both stayed: neither was converted"
                              : " are both gone: two ghosts were merged into one")
                    << "\n"
                    << Output(run);
      continue;
    }
    const Ghost& kept = aKept ? a : b;
    const Ghost& moved = aKept ? b : a;
    EXPECT_EQ(ReadBytes(kept.oldPath), kept.bytes) << kept.oldPath;
    EXPECT_EQ(ReadBytes(moved.newPath), moved.converted) << moved.newPath;
    expected.insert(stdfs::path(moved.newPath).filename().string());
    EXPECT_NE(run.out.find("*Error* : \"" + kept.oldPath + "\""), std::string::npos)
        << kept.oldPath << " stayed, but the console does not say so:\n"
        << run.out;
  }
  const std::vector<std::string> names = ListNames(GhostFolder());
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), expected);
  EXPECT_EQ(ReadBytes(at.ghosts.back().newPath), at.ghosts.back().converted);
}

}  // namespace
}  // namespace korvane::test
