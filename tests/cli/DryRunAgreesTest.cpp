#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/cli/CliHomeTest.h"
#include "tests/support/ExternalTool.h"
#include "tests/support/LoopMount.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;

// An unprivileged user: the program runs as this user, not as root.
const std::vector<std::string> kAsNobody = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                            "--clear-groups"};
// The same, with no home and no state folder in its environment.
const std::vector<std::string> kAsNobodyWithoutHome = {"/usr/bin/env",   "-u",
                                                       "HOME",           "-u",
                                                       "XDG_STATE_HOME", "/usr/bin/setpriv",
                                                       "--reuid=65534",  "--regid=65534",
                                                       "--clear-groups"};

class DryRunAgreesTest;

struct Case {
  const char* name;
  // Puts the obstacle in place; false when the machine cannot, with WhyNot() told.
  std::function<bool(DryRunAgreesTest&)> setUp;
  const char* dryRunSays;  // the dry run's problem; none: it finds none
  const char* runSays;     // what the run says of it; none: it reports no error
  bool nothingMoves;       // the run stops before its first ghost
  const std::vector<std::string>* wrapper = &kAsNobody;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// What a dry run meets as an ordinary user, and what the run it is followed by meets.
class DryRunAgreesTest : public CliHomeTest, public testing::WithParamInterface<Case> {
 public:
  void SetUp() override {
    CliHomeTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as another user";
    if (!stdfs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv";
    for (const std::string& ghost : ghosts) WriteBytes(ghost, "laps 3\n");
    stdfs::create_directories(newRoot + "/system");
    // Every folder may be changed by anyone, until a case says otherwise.
    for (const std::string& folder :
         {dir.Path(), oldRoot, oldRoot + "/ghosts", oldRoot + "/ghosts_sib", newRoot,
          newRoot + "/system", home, config, scratch})
      stdfs::permissions(folder, stdfs::perms::all);
  }

  void TearDown() override {
    mounts_.clear();
    // What root cannot remove either, before the folder goes.
    for (const std::string& path : flagged_) Tool({"chattr", "-i", "-a", path});
  }

  // Runs a tool as root; false, with its output told, when it fails.
  bool Tool(const std::vector<std::string>& argv) {
    const std::string log = scratch + "/tool.log";
    stdfs::remove(log);
    if (RunTool(argv, log) == 0) return true;
    whyNot_ = argv[0] + ": " + (stdfs::exists(log) ? ReadBytes(log) : std::string("not run"));
    return false;
  }
  bool Chattr(const std::string& flag, const std::string& path) {
    if (!Tool({"chattr", flag, path})) return false;
    flagged_.push_back(path);
    return true;
  }
  // A mount on folder, made by the command, for the test's life.
  bool Mount(const std::vector<std::string>& command, const std::string& folder) {
    auto mount = std::make_unique<LoopMount>(command, folder, scratch + "/mount.log");
    if (!mount->Mounted()) {
      whyNot_ = mount->WhyNot();
      return false;
    }
    mounts_.push_back(std::move(mount));
    return true;
  }
  const std::string& WhyNot() const { return whyNot_; }

  CliResult RunAs(const std::vector<std::string>& wrapper, const Args& arguments) {
    return RunCliThrough(wrapper, arguments, scratch, home, config);
  }

  const std::string ralFolder = oldRoot + "/ghosts";
  const std::string sibFolder = oldRoot + "/ghosts_sib";
  const std::string systemFolder = newRoot + "/system";
  const std::string ghostFolder = systemFolder + "/ghosts";
  const std::string journalFolder = home + "/.local/state/Korvane";
  const std::vector<std::string> ghosts = {ralFolder + "/a.grec", ralFolder + "/a.boo_01",
                                           sibFolder + "/b.boo_01"};

 private:
  std::string whyNot_;
  std::vector<std::string> flagged_;
  std::vector<std::unique_ptr<LoopMount>> mounts_;
};

TEST_P(DryRunAgreesTest, TheDryRunFindsWhatTheRunMeets) {
  const Case& c = GetParam();
  if (!c.setUp(*this)) GTEST_SKIP() << "cannot set the case up: " << WhyNot();

  const CliResult dry = RunAs(*c.wrapper, Pair({"convert", "--dry-run"}));
  if (c.dryRunSays == nullptr) {
    EXPECT_EQ(dry.status, 0) << dry.out << dry.err;
    EXPECT_NE(dry.out.find("No problem found."), std::string::npos) << dry.out;
  } else {
    EXPECT_EQ(dry.status, 1) << dry.out << dry.err;
    EXPECT_NE(dry.out.find(c.dryRunSays), std::string::npos) << dry.out << dry.err;
    EXPECT_EQ(dry.out.find("No problem found."), std::string::npos) << dry.out;
  }
  for (const std::string& ghost : ghosts) EXPECT_TRUE(stdfs::exists(ghost)) << ghost;

  const CliResult run = RunAs(*c.wrapper, Pair({"convert", "--yes"}));
  const std::string told = run.out + run.err;
  if (c.runSays == nullptr) {
    EXPECT_EQ(run.status, 0) << told;
    for (const std::string& ghost : ghosts) EXPECT_FALSE(stdfs::exists(ghost)) << ghost;
    return;
  }
  EXPECT_EQ(run.status, 1) << told;
  EXPECT_NE(told.find(c.runSays), std::string::npos) << told;
  // A folder that cannot be made is told once, not against each ghost.
  EXPECT_EQ(told.find("No such file or directory"), std::string::npos) << told;
  if (c.nothingMoves) {
    EXPECT_NE(told.find("No ghost was converted."), std::string::npos) << told;
    for (const std::string& ghost : ghosts) EXPECT_TRUE(stdfs::exists(ghost)) << ghost;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, DryRunAgreesTest,
    testing::Values(
        Case{"NothingInTheWay", [](DryRunAgreesTest&) { return true; }, nullptr, nullptr, false},
        // Only root may remove root's ghosts from root's sticky folder.
        Case{"StickyFolderOfAnotherUser",
             [](DryRunAgreesTest& t) {
               stdfs::permissions(t.ralFolder, stdfs::perms::all | stdfs::perms::sticky_bit);
               return true;
             },
             "its folder is sticky, and neither it nor the folder belongs to this user",
             "Operation not permitted", false},
        Case{"SystemNotWritable",
             [](DryRunAgreesTest& t) {
               stdfs::permissions(t.systemFolder,
                                  stdfs::perms::owner_all | stdfs::perms::group_read |
                                      stdfs::perms::group_exec | stdfs::perms::others_read |
                                      stdfs::perms::others_exec);
               return true;
             },
             "can't make the ghost folder", "Permission denied", true},
        Case{"GhostFolderNotWritable",
             [](DryRunAgreesTest& t) {
               stdfs::create_directories(t.ghostFolder);
               return true;
             },
             "can't write the ghosts into", "Permission denied", false},
        Case{"JournalFolderReadOnly",
             [](DryRunAgreesTest& t) {
               stdfs::create_directories(t.journalFolder);
               return true;
             },
             "can't write the journal into", "Can't write the journal of this run in", true},
        Case{"NoHome", [](DryRunAgreesTest&) { return true; }, "HOME and XDG_STATE_HOME",
             "HOME and XDG_STATE_HOME", true, &kAsNobodyWithoutHome},
        Case{"ImmutableGhost", [](DryRunAgreesTest& t) { return t.Chattr("+i", t.ghosts[2]); },
             "immutable, it may not be removed from its folder", "Operation not permitted", false},
        Case{"AppendOnlyGhost", [](DryRunAgreesTest& t) { return t.Chattr("+a", t.ghosts[2]); },
             "append-only, it may not be removed from its folder", "Operation not permitted",
             false},
        Case{"ImmutableFolder", [](DryRunAgreesTest& t) { return t.Chattr("+i", t.sibFolder); },
             "its folder is immutable", "its folder is immutable", false},
        Case{"AppendOnlyFolder", [](DryRunAgreesTest& t) { return t.Chattr("+a", t.sibFolder); },
             "its folder is append-only", "its folder is append-only", false},
        // The old ghost folder bound again read-only onto itself: its volume is read-only there.
        Case{"ReadOnlyVolume",
             [](DryRunAgreesTest& t) {
               return t.Mount({"mount", "--bind", "-o", "ro", t.sibFolder, t.sibFolder},
                              t.sibFolder);
             },
             "its folder is on a read-only volume", "its folder is on a read-only volume", false},
        // The old ghost folder is the new one: converting it into itself is refused before any
        // lock, which would conflict with itself.
        Case{"SameFolderByBindMount",
             [](DryRunAgreesTest& t) {
               stdfs::create_directories(t.ghostFolder);
               return t.Mount({"mount", "--bind", t.ralFolder, t.ghostFolder}, t.ghostFolder);
             },
             "are one folder, reached by two paths", "are one folder, reached by two paths", true}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane::test
