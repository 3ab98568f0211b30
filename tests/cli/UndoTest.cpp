#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ContentHash.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/cli/CliHomeTest.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/JsonLine.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreeSnapshot.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;
using Args = std::vector<std::string>;

// The lines of an output, each parsed as one JSON object; a line that is not fails the test.
std::vector<std::map<std::string, std::string>> JsonObjects(const std::string& out) {
  std::vector<std::map<std::string, std::string>> objects;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    const auto object = ParseJsonLine(std::string_view(out).substr(start, end - start));
    EXPECT_TRUE(object.has_value()) << out.substr(start, end - start);
    if (object) objects.push_back(*object);
  }
  return objects;
}

// Conversions and their undo through the real executable.
class UndoTest : public CliHomeTest {
 protected:
  void SetUp() override {
    CliHomeTest::SetUp();
    stdfs::create_directories(newRoot + "/system");
    // Both sets, both kinds; CR LF, bare LF and mixed line ends; a read-only ghost; a text with
    // no first word to tag.
    WriteBytes(Old("ghosts/bigmap01.grec"), "bigmap01 ghost record\r\nlaps 3\r\n");
    WriteBytes(Old("ghosts/canyon02.grec"), "canyon02 2 17\nlaps 3\nend\n");
    WriteBytes(Old("ghosts/mixed03.grec"), "mix\r\ned03 a\nb\r\nc\rd\n");
    WriteBytes(Old("ghosts/bigmap01.boo_01"), "boo");
    WriteBytes(Old("ghosts_sib/keep04.grec"), "keep04 2\r\n");
    chmod(Old("ghosts_sib/keep04.grec").c_str(), 0444);
    WriteBytes(Old("ghosts_sib/plain05.grec"), "nospace\n");
    WriteBytes(Old("ghosts_sib/keep04.boo_01"), "sib boo");
  }

  std::string Old(const std::string& name) const { return oldRoot + "/" + name; }
  std::string New(const std::string& name) const { return newRoot + "/system/ghosts/" + name; }
  Tree Both(bool withTimes = false) const {
    Tree tree = Snapshot(oldRoot, withTimes);
    for (const auto& [path, state] : Snapshot(newRoot, withTimes)) tree["new/" + path] = state;
    return tree;
  }
  std::string JournalFolder() const { return home + "/.local/state/Korvane"; }
  // The name of the last run, as the history gives it.
  std::string RunName() {
    const auto runs = JsonObjects(Run({"history", "--json"}).out);
    return runs.empty() ? std::string() : runs.back().at("name");
  }
  // The journal of the one run, beside its summary.
  std::string JournalFile() const {
    for (const auto& entry : stdfs::directory_iterator(JournalFolder()))
      if (entry.path().extension() == ".journal") return entry.path();
    return {};
  }
};

TEST_F(UndoTest, DryRunChangesNothingAndListsEveryProblem) {
  WriteBytes(New("canyon02_tv_ral.grec"), "converted before");
  const Tree before = Both(true);

  const CliResult result = Run(Pair({"convert", "--dry-run"}));
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(Both(true), before);
  EXPECT_FALSE(stdfs::exists(JournalFolder()));
  const std::string& out = result.out;
  EXPECT_NE(
      out.find("move \"" + Old("ghosts/bigmap01.grec") + "\" -> \"" + New("bigmap01_tv_ral.grec") +
               "\"\n  first word \"bigmap01\" -> "
               "\"bigmaptv_ral_01\"\n"),
      std::string::npos)
      << out;
  EXPECT_NE(
      out.find("keep \"" + Old("ghosts/canyon02.grec") + "\" -> \"" + New("canyon02_tv_ral.grec") +
               "\"\n  first word \"canyon02\" -> "
               "\"canyontv_ral_02\"\n  problem: destination "
               "taken\n"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("\"" + New("plain05_tv_sib.grec") + "\"\n  problem: no first word to tag\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Number of Ral .Grec to rename, edit and move : 2\n"), std::string::npos);
  // It ends saying that nothing changed, with every problem and no advice to delete anything.
  const std::size_t end =
      out.rfind("Preview only: no file was changed.\n\nThe conversion would:\n");
  ASSERT_NE(end, std::string::npos) << out;
  EXPECT_NE(out.find("\nProblems found : 2\n\"" + Old("ghosts/canyon02.grec") +
                         "\": destination taken\n\"" + Old("ghosts_sib/plain05.grec") +
                         "\": no first word to tag\n",
                     end),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("safe to delete"), std::string::npos) << out;

  // The same plan as JSON lines.
  const CliResult json = Run(Pair({"convert", "--dry-run", "--json"}));
  const auto objects = JsonObjects(json.out);
  ASSERT_EQ(objects.size(), 9u);
  EXPECT_EQ(objects[1].at("problem"), "destination taken");
  EXPECT_EQ(objects[1].at("moves"), "false");
  EXPECT_EQ(objects.at(7).at("type"), "totals");
  EXPECT_EQ(objects.at(7).at("ral_grec"), "2");
  EXPECT_EQ(objects.at(7).at("errors"), "true");
  EXPECT_EQ(Both(true), before);
}

TEST_F(UndoTest, UndoGivesBackTheTreeByteForByte) {
  // The run makes the ghost folder, and the undo leaves it.
  stdfs::create_directories(New(""));
  const Tree before = Both();
  const CliResult converted = Run(Pair({"convert", "--yes"}));
  ASSERT_EQ(converted.status, 1) << converted.err;  // the text with no first word is reported
  ASSERT_TRUE(stdfs::is_empty(oldRoot + "/ghosts"));
  EXPECT_EQ(ReadBytes(New("canyon02_tv_ral.grec")), "canyontv_ral_02 2 17\r\nlaps 3\r\nend\r\n");

  const CliResult history = Run({"history", "--json"});
  const auto runs = JsonObjects(history.out);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("ghosts"), "7");
  EXPECT_EQ(runs[0].at("undone"), "false");

  const CliResult dry = Run({"undo", "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.out << dry.err;
  EXPECT_TRUE(stdfs::is_empty(oldRoot + "/ghosts"));

  const CliResult undone = Run({"undo", "--yes", "--json"});
  EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
  EXPECT_EQ(Both(), before);
  const auto ghosts = JsonObjects(undone.out);
  ASSERT_EQ(ghosts.size(), 8u);
  EXPECT_EQ(ghosts.back().at("back"), "7");
  EXPECT_EQ(JsonObjects(Run({"history", "--json"}).out).at(0).at("undone"), "true");
  // Nothing is left to undo.
  EXPECT_EQ(Run({"undo", "--yes"}).status, 1);
}

TEST_F(UndoTest, UndoLeavesAloneWhatChangedOrWhoseNameIsTaken) {
  ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 1);
  WriteBytes(Old("ghosts/bigmap01.grec"), "a new ghost under the old name");
  WriteBytes(New("canyon02_tv_ral.grec"), "changed since");
  stdfs::remove(New("bigmaptv_ral_01.boo_01"));

  const CliResult result = Run({"undo", "--yes"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("left alone \"" + New("bigmap01_tv_ral.grec") +
                            "\": old name taken (\"" + Old("ghosts/bigmap01.grec") + "\")\n"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("left alone \"" + New("canyon02_tv_ral.grec") +
                            "\": changed since the run\n"),
            std::string::npos);
  EXPECT_NE(result.out.find("left alone \"" + New("bigmaptv_ral_01.boo_01") +
                            "\": removed since the run\n"),
            std::string::npos);
  EXPECT_EQ(ReadBytes(Old("ghosts/bigmap01.grec")), "a new ghost under the old name");
  EXPECT_EQ(ReadBytes(New("bigmap01_tv_ral.grec")), "bigmaptv_ral_01 ghost record\r\nlaps 3\r\n");
  EXPECT_EQ(ReadBytes(New("canyon02_tv_ral.grec")), "changed since");
  EXPECT_EQ(ReadBytes(Old("ghosts/mixed03.grec")), "mix\r\ned03 a\nb\r\nc\rd\n");
  // The run is not undone while ghosts of it are left.
  EXPECT_EQ(JsonObjects(Run({"history", "--json"}).out).at(0).at("undone"), "false");
}

// A ghost moved as it was, then changed in the new installation: the undo leaves it there.
struct ChangedGhost {
  const char* name;
  void (*change)(const std::string& path);
};

class UndoOfAChangedGhost : public UndoTest, public testing::WithParamInterface<ChangedGhost> {};

TEST_P(UndoOfAChangedGhost, LeavesItAloneAndSaysWhy) {
  ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 1);
  GetParam().change(New("bigmaptv_ral_01.boo_01"));

  for (const Args& undo : {Args{"undo", "--dry-run"}, Args{"undo", "--yes"}}) {
    const CliResult result = Run(undo);
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_NE(result.out.find("left alone \"" + New("bigmaptv_ral_01.boo_01") +
                              "\": changed since the run\n"),
              std::string::npos)
        << result.out;
  }
  EXPECT_TRUE(stdfs::exists(stdfs::symlink_status(New("bigmaptv_ral_01.boo_01"))));
  EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(Old("ghosts/bigmap01.boo_01"))));
  // The others are back.
  EXPECT_EQ(ReadBytes(Old("ghosts_sib/keep04.boo_01")), "sib boo");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UndoOfAChangedGhost,
    testing::Values(ChangedGhost{"Edited",
                                 [](const std::string& path) {
                                   WriteBytes(path, "BOO");
                                   const timeval times[2] = {{1000, 0}, {1000, 0}};
                                   utimes(path.c_str(), times);
                                 }},
                    ChangedGhost{"FolderHoldingAFile",
                                 [](const std::string& path) {
                                   stdfs::remove(path);
                                   WriteBytes(path + "/inside.txt", "x");
                                 }},
                    ChangedGhost{"SymbolicLink",
                                 [](const std::string& path) {
                                   stdfs::remove(path);
                                   stdfs::create_symlink("/etc/hostname", path);
                                 }}),
    [](const testing::TestParamInfo<ChangedGhost>& info) { return info.param.name; });

// A journal damaged after its run: the history shows it, and an undo never says it is complete.
struct Damage {
  const char* name;
  void (*damage)(std::string& bytes);
  bool header;  // its first line is damaged: nothing of the run is known
};

class UndoOfADamagedJournal : public UndoTest, public testing::WithParamInterface<Damage> {};

TEST_P(UndoOfADamagedJournal, ShowsTheDamageAndIsNeverComplete) {
  ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 1);
  const std::string journal = JournalFile();
  std::string bytes = ReadBytes(journal);
  GetParam().damage(bytes);
  WriteBytes(journal, bytes);

  const auto runs = JsonObjects(Run({"history", "--json"}).out);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("damaged"), "true");
  EXPECT_NE(Run({"history"}).out.find("(journal damaged: " + journal + ")"), std::string::npos);

  const CliResult undone = Run({"undo", "--yes", "--json"});
  EXPECT_EQ(undone.status, 1) << undone.out << undone.err;
  if (GetParam().header) {
    EXPECT_NE(undone.err.find("is damaged (" + journal + ")"), std::string::npos) << undone.err;
    EXPECT_TRUE(stdfs::is_empty(oldRoot + "/ghosts"));
    return;
  }
  const auto objects = JsonObjects(undone.out);
  ASSERT_FALSE(objects.empty());
  EXPECT_EQ(objects.back().at("complete"), "false");
  EXPECT_NE(objects.back().at("damaged").find("the journal " + journal + " is damaged after its "),
            std::string::npos);
  // Run again, it still is not complete: nothing marks a damaged run undone.
  const CliResult again = Run({"undo", "--yes"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.out.find("Not complete: the journal"), std::string::npos) << again.out;
}

INSTANTIATE_TEST_SUITE_P(
    Damages, UndoOfADamagedJournal,
    testing::Values(
        Damage{"CutTenBytesShort", [](std::string& bytes) { bytes.resize(bytes.size() - 10); },
               false},
        Damage{"ByteFlippedInAnEntry",
               [](std::string& bytes) { bytes[bytes.find("\nmoved\t") + 9] ^= 1; }, false},
        Damage{"ByteFlippedInTheHeader", [](std::string& bytes) { bytes[3] ^= 1; }, true}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

// Folders given relative to where the command runs are journaled as absolute paths, so that an
// undo from anywhere puts the ghosts back where they came from.
TEST_F(UndoTest, RelativeFoldersAreJournaledAbsolute) {
  const stdfs::path started = stdfs::current_path();
  stdfs::current_path(scratch);
  const CliResult converted = Run({"convert", "--yes", "--from", "../old/", "--to", "./../new"});
  ASSERT_EQ(converted.status, 1) << converted.err;
  const auto runs = JsonObjects(Run({"history", "--json"}).out);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("from"), oldRoot);
  EXPECT_EQ(runs[0].at("to"), newRoot);
  stdfs::current_path(home);
  EXPECT_EQ(Run({"undo", "--yes"}).status, 0);
  stdfs::current_path(started);
  EXPECT_EQ(ReadBytes(Old("ghosts/bigmap01.grec")), "bigmap01 ghost record\r\nlaps 3\r\n");
}

// Names that are not UTF-8 and a long first word cut for the listing: every JSON line is valid
// UTF-8, and gives the name's bytes back.
TEST_F(UndoTest, JsonLinesAreValidUtf8WhateverTheNames) {
  WriteBytes(Old("ghosts/bad\xff\xfe.grec"), "bad\xff 1\n");
  std::string word;
  for (int i = 0; i < 150; ++i) word += "\xc3\xa9";
  WriteBytes(Old("ghosts/long06.grec"), word + "06 x\n");

  const auto planned = JsonObjects(Run(Pair({"convert", "--dry-run", "--json"})).out);
  bool found = false;
  for (const auto& object : planned)
    found = found || (object.count("from") && object.at("from") == Old("ghosts/bad\xff\xfe.grec"));
  EXPECT_TRUE(found);
  ASSERT_EQ(Run(Pair({"convert", "--yes", "--json"})).status, 1);
  const CliResult undone = Run({"undo", "--yes", "--json"});
  const auto ghosts = JsonObjects(undone.out);
  EXPECT_EQ(ghosts.size(), 10u) << undone.out;
  EXPECT_EQ(ReadBytes(Old("ghosts/bad\xff\xfe.grec")), "bad\xff 1\n");
}

// An installation gone since the run is named, whichever it is, and nothing changes.
class UndoWithAnInstallationGone : public UndoTest, public testing::WithParamInterface<bool> {};

TEST_P(UndoWithAnInstallationGone, SaysWhichIsMissing) {
  ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 1);
  const std::string gone = GetParam() ? oldRoot : newRoot;
  stdfs::rename(gone, gone + "-moved");
  for (const Args& undo : {Args{"undo", "--dry-run"}, Args{"undo", "--yes"}}) {
    const CliResult result = Run(undo);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "korvane-cli: the " + std::string(GetParam() ? "old" : "new") +
                              " installation " + gone +
                              " is missing; nothing was changed. Put it back where it was to "
                              "undo this run, or, if the installations were moved, give where "
                              "they are now: korvane-cli undo " +
                              RunName() + " --from OLD --to NEW\n");
  }
  EXPECT_TRUE(stdfs::is_empty(GetParam() ? oldRoot + "-moved/ghosts" : oldRoot + "/ghosts"));
}

// Both installations found elsewhere since the run, as a disk mounted at another place after a
// reboot: the run is undone there, and only there.
TEST_F(UndoTest, InstallationsFoundElsewhereAreUndoneWhereTheyAreNow) {
  stdfs::create_directories(New(""));
  const Tree before = Both();
  ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 1);
  const std::string mount = dir / "mnt";
  stdfs::create_directories(mount);
  stdfs::rename(oldRoot, mount + "/old");
  stdfs::rename(newRoot, mount + "/new");
  ASSERT_EQ(Run({"undo", "--yes"}).status, 1);

  const Args elsewhere = {"--from", mount + "/old", "--to", mount + "/new"};
  Args dry = {"undo", "--dry-run"}, undo = {"undo", "--yes"};
  dry.insert(dry.end(), elsewhere.begin(), elsewhere.end());
  undo.insert(undo.end(), elsewhere.begin(), elsewhere.end());
  const CliResult previewed = Run(dry);
  EXPECT_EQ(previewed.status, 0) << previewed.out << previewed.err;
  EXPECT_NE(previewed.out.find("Would be back: 7 of 7"), std::string::npos) << previewed.out;
  const CliResult undone = Run(undo);
  EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
  EXPECT_NE(undone.out.find("\"" + mount + "/old/ghosts/bigmap01.grec\""), std::string::npos)
      << undone.out;
  stdfs::rename(mount + "/old", oldRoot);
  stdfs::rename(mount + "/new", newRoot);
  EXPECT_EQ(Both(), before);
}

// The old ghost folders deleted after the run, as its summary advises: the undo makes them
// again with the permissions they had, whatever the mask of the undo.
TEST_F(UndoTest, DeletedOldFoldersComeBackWithTheirPermissions) {
  chmod(Old("ghosts").c_str(), 0750);
  chmod(Old("ghosts_sib").c_str(), 0705);
  ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 1);
  ASSERT_TRUE(stdfs::remove(Old("ghosts")) && stdfs::remove(Old("ghosts_sib")));
  const mode_t mask = umask(0);
  const CliResult undone = Run({"undo", "--yes"});
  umask(mask);
  EXPECT_EQ(undone.status, 0) << undone.out << undone.err;
  struct stat ghosts, sib;
  ASSERT_EQ(stat(Old("ghosts").c_str(), &ghosts), 0);
  ASSERT_EQ(stat(Old("ghosts_sib").c_str(), &sib), 0);
  EXPECT_EQ(ghosts.st_mode & 07777, 0750u);
  EXPECT_EQ(sib.st_mode & 07777, 0705u);
  EXPECT_EQ(ReadBytes(Old("ghosts_sib/keep04.boo_01")), "sib boo");
}

INSTANTIATE_TEST_SUITE_P(Installations, UndoWithAnInstallationGone, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Old" : "New";
                         });

// Each line of a journal with its check made again, as someone who edits a journal would.
std::string Rechecked(const std::string& bytes) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = bytes.substr(start, end - start);
    const std::string fields = line.substr(0, line.rfind('\t') + 1);
    ContentHash check;
    check.Add(fields);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(check.Value()));
    out += fields + hex + "\n";
  }
  return out;
}

// A journal edited to lead the undo out of the installations: it is invalid, and nothing moves.
struct Escape {
  const char* name;
  const char* path;  // what takes the place of the relative new path of a .boo_01
  bool old;          // it takes the place of the relative old path instead
};

void PrintTo(const Escape& escape, std::ostream* out) { *out << escape.name; }

class UndoOfAnEditedJournal : public UndoTest, public testing::WithParamInterface<Escape> {};

TEST_P(UndoOfAnEditedJournal, IsRefusedAsInvalid) {
  ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 1);
  const std::string journal = JournalFile();
  std::string bytes = ReadBytes(journal);
  const std::string tag = GetParam().old ? "\told=" : "\tnew=";
  const std::string replaced = tag + (GetParam().old ? "ghosts/bigmap01.boo_01\t"
                                                     : "system/ghosts/bigmaptv_ral_01.boo_01\t");
  WriteBytes(dir / "outside/victim.txt", "victim");
  ASSERT_NE(bytes.find(replaced), std::string::npos);
  bytes.replace(bytes.find(replaced), replaced.size(), tag + GetParam().path + "\t");
  WriteBytes(journal, Rechecked(bytes));

  // A whole path is read as it stands.
  const std::string path = GetParam().path;
  const std::string named =
      path.starts_with("/") ? path : (GetParam().old ? oldRoot : newRoot) + "/" + path;
  for (const Args& undo : {Args{"undo", "--dry-run"}, Args{"undo", "--yes"}}) {
    const CliResult result = Run(undo);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "korvane-cli: the journal " + journal + " is invalid: it names " + named +
                              ", which is no ghost of the run's installations; nothing was "
                              "changed\n");
  }
  EXPECT_TRUE(stdfs::is_empty(oldRoot + "/ghosts"));
  EXPECT_EQ(ReadBytes(dir / "outside/victim.txt"), "victim");
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, UndoOfAnEditedJournal,
    testing::Values(Escape{"NewPathClimbsOut", "system/ghosts/../../../outside/victim.txt", false},
                    Escape{"NewPathWithDotDotGhostName", "system/ghosts/../x.boo_01", false},
                    Escape{"NewPathAbsolute", "/outside/x.boo_01", false},
                    Escape{"OldPathOutside", "../outside/bigmap01.boo_01", true},
                    Escape{"OldPathNoGhost", "ghosts/bigmap01.txt", true},
                    Escape{"OldPathInAFolderOfTheName", "ghosts/sub/bigmap01.boo_01", true}),
    [](const testing::TestParamInfo<Escape>& info) { return info.param.name; });

TEST_F(UndoTest, AnOldGhostFolderThatIsNowALinkIsRefused) {
  ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 1);
  stdfs::remove(Old("ghosts_sib"));
  stdfs::create_directories(dir / "elsewhere");
  stdfs::create_symlink(dir / "elsewhere", Old("ghosts_sib"));
  const CliResult result = Run({"undo", "--yes"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "korvane-cli: " + Old("ghosts_sib") +
                            " no longer leads to the folder the run worked in (a symbolic link?); "
                            "nothing was changed\n");
  EXPECT_TRUE(stdfs::is_empty(dir / "elsewhere"));
  EXPECT_TRUE(stdfs::exists(New("keeptv_sib_04.boo_01")));
}

// Another installation holding the same ghosts as the run's old one did: the undo never puts the
// run's ghosts there, whether it is named with --from while the run's own is still there or put
// in the old one's place behind a link.
struct AnotherInstallation {
  const char* name;
  bool link;  // the old installation moved away and a link to the other put in its place
};

class UndoIntoAnotherInstallation : public UndoTest,
                                    public testing::WithParamInterface<AnotherInstallation> {};

TEST_P(UndoIntoAnotherInstallation, IsRefusedAndChangesNothing) {
  const std::string other = dir / "other";
  stdfs::copy(oldRoot, other, stdfs::copy_options::recursive);
  ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 1);
  Args undo = {"undo", "--yes"};
  if (GetParam().link) {
    stdfs::rename(oldRoot, dir / "moved");
    stdfs::create_directory_symlink(other, oldRoot);
  } else {
    undo.insert(undo.end(), {"--from", other});
  }
  const Tree before = Both();
  const Tree otherBefore = Snapshot(other, true);

  const CliResult result = Run(undo);
  EXPECT_EQ(result.status, 1) << result.out;
  const std::string refused = GetParam().link ? Old("ghosts") : oldRoot;
  EXPECT_NE(result.err.find(refused + " "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("nothing was changed"), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Both(), before);
  EXPECT_EQ(Snapshot(other, true), otherBefore);
  EXPECT_EQ(JsonObjects(Run({"history", "--json"}).out).at(0).at("undone"), "false");
}

INSTANTIATE_TEST_SUITE_P(Ways, UndoIntoAnotherInstallation,
                         testing::Values(AnotherInstallation{"NamedWhileTheRunsIsThere", false},
                                         AnotherInstallation{"LinkedInItsPlace", true}),
                         [](const testing::TestParamInfo<AnotherInstallation>& info) {
                           return info.param.name;
                         });

TEST_F(UndoTest, AStateFolderThatCannotBeReadIsAnError) {
  stdfs::create_directories(home + "/.local/state");
  WriteBytes(JournalFolder(), "a file");
  for (const Args& command : {Args{"history"}, Args{"undo", "--yes"}}) {
    const CliResult result = Run(command);
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_EQ(result.out.find("No run yet."), std::string::npos);
    EXPECT_NE(result.err.find("cannot read the runs: Not a directory"), std::string::npos)
        << result.err;
  }
}

// A journal the system will not read (here a folder in its place) is told with the system's
// error: the history lists it so and fails, and its undo changes nothing.
TEST_F(UndoTest, AJournalThatCannotBeReadIsAnError) {
  ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 1);
  const std::string journal = JournalFile();
  const std::string name = RunName();
  for (const auto& entry : stdfs::directory_iterator(JournalFolder())) stdfs::remove(entry.path());
  stdfs::create_directory(journal);
  const Tree before = Both();

  const CliResult history = Run({"history"});
  EXPECT_EQ(history.status, 1);
  EXPECT_NE(history.out.find("(journal could not be read: " + journal + ": "), std::string::npos)
      << history.out;
  EXPECT_EQ(history.out.find("damaged"), std::string::npos) << history.out;
  const auto runs = JsonObjects(Run({"history", "--json"}).out);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("damaged"), "false");
  EXPECT_NE(runs[0].at("error"), "");

  for (const Args& undo : {Args{"undo", name, "--yes"}, Args{"undo", name, "--dry-run"}}) {
    const CliResult result = Run(undo);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("the journal " + journal + " could not be read: "), std::string::npos)
        << result.err;
    EXPECT_EQ(result.out.find(" of "), std::string::npos) << result.out;
  }
  EXPECT_EQ(Both(), before);
}

// Holds the lock of a folder in another process for the life of the object.
class LockHolder {
 public:
  explicit LockHolder(const std::string& folder) {
    int ready[2], release[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      // Only the parent's end of the pipe keeps the child waiting.
      close(release[1]);
      close(ready[0]);
      PosixFileSystem fs;
      std::unique_ptr<FolderLock> lock;
      const char locked = fs.LockFolder(folder, lock) == kSuccess ? 'y' : 'n';
      if (write(ready[1], &locked, 1) != 1) _exit(1);
      char ignored;
      if (read(release[0], &ignored, 1) < 0) _exit(1);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char locked = 'n';
    held_ = read(ready[0], &locked, 1) == 1 && locked == 'y';
    close(ready[0]);
  }
  ~LockHolder() {
    close(release_);
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  bool Held() const { return held_; }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool held_ = false;
};

TEST_F(UndoTest, EachCommandSaysWhenAnotherRunHoldsTheFolder) {
  stdfs::create_directories(New(""));
  {
    LockHolder holder(newRoot + "/system/ghosts");
    ASSERT_TRUE(holder.Held());
    const Tree before = Both();
    EXPECT_EQ(Run(Pair({"convert", "--yes"})).status, 4);
    EXPECT_EQ(Run(Pair({"convert", "--dry-run"})).status, 4);
    EXPECT_EQ(Both(), before);
  }
  ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 1);
  LockHolder holder(newRoot + "/system/ghosts");
  EXPECT_EQ(Run({"undo", "--yes"}).status, 4);
  EXPECT_TRUE(stdfs::is_empty(oldRoot + "/ghosts"));
}

TEST_F(UndoTest, UndoWithoutTerminalOrYesChangesNothing) {
  ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 1);
  const CliResult result = Run({"undo"});
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(stdfs::is_empty(oldRoot + "/ghosts"));
  EXPECT_EQ(Run({"undo", "--yes", "no-such-run"}).status, 1);
  EXPECT_EQ(Run({"undo", "a", "b"}).status, 2);
}

}  // namespace
}  // namespace korvane::test
