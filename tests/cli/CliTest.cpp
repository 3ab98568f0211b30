#include <gtest/gtest.h>

#include <QSettings>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Converter.h"
#include "platform/NativeFileSystem.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/JsonLine.h"
#include "tests/support/MapSettingsStore.h"
#include "tests/support/RecordingUserInterface.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

namespace stdfs = std::filesystem;
using Args = std::vector<std::string>;
using Files = std::vector<std::string>;

const std::string kTryHelp = "Try 'korvane-cli --help'.\n";
const std::string kNoTerminal =
    "korvane-cli: no terminal to ask for confirmation; give --yes to convert without asking\n";

// The engine's text with the line ends of a POSIX terminal.
std::string WithNewlines(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

// What the engine itself writes for a run: the console and the summary.
struct EngineRun {
  std::string console;
  std::string summary;
};

// Each table of cases names its rows, for the test names and the failure messages.
template <typename Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
template <typename Case>
std::string NameOf(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// The whole program through its executable, on an old and a new installation in a temporary
// folder, with settings, home and output files of the test's own.
class CliTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& folder : {config, home, scratch}) stdfs::create_directories(folder);
  }

  CliResult Run(const Args& arguments) { return RunCli(arguments, scratch, home, config); }
  Args Pair(Args arguments) {
    arguments.insert(arguments.end(), {"--from", oldRoot, "--to", newRoot});
    return arguments;
  }

  // A few ghosts of both sets and both kinds; with `clash`, a converted ghost already in the new
  // installation under the name of an old one, which must stop that one's move.
  void MakeInstallation(bool clash, bool oddName = false) {
    stdfs::create_directories(newRoot + "/system");
    WriteBytes(oldRoot + "/ghosts/bigmap01.grec", "bigmap01 ghost record\r\nlaps 3\r\n");
    WriteBytes(oldRoot + "/ghosts/canyon02.grec", "canyon02 ghost record\r\nlaps 3\r\n");
    WriteBytes(oldRoot + "/ghosts/bigmap01.boo_01", "boo");
    WriteBytes(oldRoot + "/ghosts/canyon02.boo_01", "boo");
    WriteBytes(oldRoot + "/ghosts_sib/keep04.grec", "keep04 ghost record\r\nlaps 2\r\n");
    WriteBytes(oldRoot + "/ghosts_sib/keep04.boo_01", "boo");
    if (clash) WriteBytes(NewGhost("bigmap01_tv_ral.grec"), "already here");
    // A name that every kind of JSON escape meets: quote, backslash, tab, a control character,
    // and UTF-8 that passes through.
    if (oddName) WriteBytes(oldRoot + "/ghosts_sib/q\"u\\o\tt\x01\xc3\xa9.grec", "odd one");
  }

  // Runs the engine in this process on the installation `make` builds, then builds it afresh, so
  // the program meets the same folders, names and directory order.
  EngineRun ReferenceRun(const std::function<void()>& make) {
    make();
    const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
    FileSystem& fs = *nativeFs;
    RecordingUserInterface ui;
    MapSettingsStore settings;
    Converter converter(ui, fs, settings);
    converter.state.oldRoot = oldRoot;
    converter.state.newRoot = newRoot;
    converter.OnConvert();
    stdfs::remove_all(oldRoot);
    stdfs::remove_all(newRoot);
    make();
    const std::vector<std::string> informed = ui.Texts(UiCall::Kind::kInform);
    return {converter.state.Console(), informed.empty() ? "" : informed.front()};
  }

  std::string NewGhost(const std::string& name) const { return newRoot + "/system/ghosts/" + name; }
  Files Tree() const {
    Files files;
    for (const std::string& root : {oldRoot, newRoot})
      for (const auto& entry : stdfs::recursive_directory_iterator(root))
        if (!entry.is_directory())
          files.push_back(stdfs::relative(entry.path(), dir.Path()).string());
    std::sort(files.begin(), files.end());
    return files;
  }

  std::string SettingsPath() const { return config + "/Ombrel/Korvane.conf"; }
  void StoreSettings(const std::string& oldRootValue, const std::string& newRootValue) {
    WriteBytes(SettingsPath(),
               "[Paths]\nNewTorvel=" + newRootValue + "\nOldTorvel=" + oldRootValue + "\n");
  }
  // The stored pair, "OldTorvel|NewTorvel"; empty when there is no settings file.
  std::string StoredPair() const {
    if (!stdfs::exists(SettingsPath())) return "";
    const QSettings settings(QString::fromStdString(SettingsPath()), QSettings::IniFormat);
    return settings.value(QStringLiteral("Paths/OldTorvel")).toString().toStdString() + "|" +
           settings.value(QStringLiteral("Paths/NewTorvel")).toString().toStdString();
  }

  std::string Census() const {
    return "Init ...\nNumber of Old Ral Ghosts : 2 at " + oldRoot +
           "\nNumber of Old SIB Ghosts : 1 at " + oldRoot + "\n\nOK ... Waiting for user ...\n\n";
  }

  TempDir dir;
  const std::string oldRoot = dir / "old";
  const std::string newRoot = dir / "new";
  const std::string nowhere = dir / "nowhere";
  const std::string config = dir / "config";
  const std::string home = dir / "home";
  const std::string scratch = dir / "scratch";
};

TEST_F(CliTest, HelpAndVersion) {
  const CliResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: korvane-cli COMMAND [OPTIONS]\n")) << help.out;
  EXPECT_NE(help.out.find("  convert"), std::string::npos);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(Run({"check", "--help"}).out, help.out);

  const CliResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "korvane-cli " KORVANE_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

struct UsageCase {
  const char* name;
  Args arguments;
  std::string reason;
};

class CliUsageTest : public CliTest, public testing::WithParamInterface<UsageCase> {};

TEST_P(CliUsageTest, ExplainsAndChangesNothing) {
  MakeInstallation(false);
  const Files before = Tree();
  const CliResult result = Run(GetParam().arguments);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "korvane-cli: " + GetParam().reason + "\n" + kTryHelp);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Tree(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CliUsageTest,
    testing::Values(
        UsageCase{"NoCommand", {}, "no command given"},
        UsageCase{"UnknownCommand", {"frob"}, "unknown command 'frob'"},
        UsageCase{"UnknownOption", {"convert", "--frob", "--yes"}, "unknown option '--frob'"},
        UsageCase{"MissingValue", {"check", "--from"}, "option '--from' needs a folder"},
        UsageCase{"ValueOfSwitch", {"convert", "--yes=no"}, "option '--yes' takes no value"},
        UsageCase{"OptionOfOtherCommand", {"check", "--yes"}, "'check' does not take --yes"},
        UsageCase{"SecondCommand", {"convert", "--yes", "check"}, "unexpected argument 'check'"}),
    NameOf<UsageCase>);

TEST_F(CliTest, CheckPrintsTheCensusAndStoresNothing) {
  MakeInstallation(false);
  const CliResult result = Run(Pair({"check"}));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, Census());
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(stdfs::exists(SettingsPath()));
}

// Which pair a command works on: the stored one, each root replaceable by its option.
struct PairCase {
  const char* name;
  bool storeOld, storeNew;  // whether the stored root is the real one (otherwise nowhere)
  bool giveFrom, giveTo;    // whether --from / --to name the real root
  bool giveNowhereTo;       // --to names a folder without system
  int status;
};

class CliPairTest : public CliTest, public testing::WithParamInterface<PairCase> {};

TEST_P(CliPairTest, UsesTheStoredPairUnlessGiven) {
  const PairCase& c = GetParam();
  MakeInstallation(false);
  StoreSettings(c.storeOld ? oldRoot : nowhere, c.storeNew ? newRoot : nowhere);
  const std::string stored = StoredPair();
  Args arguments{"check"};
  if (c.giveFrom) arguments.insert(arguments.end(), {"--from", oldRoot});
  if (c.giveTo) arguments.insert(arguments.end(), {"--to", newRoot});
  if (c.giveNowhereTo) arguments.insert(arguments.end(), {"--to", nowhere});
  const CliResult result = Run(arguments);
  EXPECT_EQ(result.status, c.status) << result.err;
  EXPECT_EQ(result.out, c.status == 0 ? Census() : "");
  EXPECT_EQ(StoredPair(), stored);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, CliPairTest,
    testing::Values(PairCase{"Stored", true, true, false, false, false, 0},
                    PairCase{"FromReplacesStored", false, true, true, false, false, 0},
                    PairCase{"ToReplacesStored", true, false, false, true, false, 0},
                    PairCase{"GivenToRefused", true, true, false, false, true, 3}),
    NameOf<PairCase>);

struct RefusedCase {
  const char* name;
  bool oldMissing;  // otherwise the new installation is
  Args arguments;   // what is given besides the pair
};

class CliRefusedTest : public CliTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(CliRefusedTest, WarnsOnStandardErrorAndChangesNothing) {
  const RefusedCase& c = GetParam();
  MakeInstallation(false);
  const Files before = Tree();
  const std::string from = c.oldMissing ? nowhere : oldRoot;
  const std::string to = c.oldMissing ? newRoot : nowhere;
  Args arguments = c.arguments;
  arguments.insert(arguments.end(), {"--from", from, "--to", to});
  const CliResult result = Run(arguments);
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.err, c.oldMissing ? "Can't find valid Torvel 1.8 Mod at " + from + "\n"
                                     : "Can't find valid Torvel 1.9 Mod at " + to + "\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Tree(), before);
  EXPECT_FALSE(stdfs::exists(SettingsPath()));
}

INSTANTIATE_TEST_SUITE_P(
    FolderCheck, CliRefusedTest,
    testing::Values(RefusedCase{"CheckOldMissing", true, {"check", "--remember"}},
                    RefusedCase{"CheckNewMissing", false, {"check", "--remember", "--json"}},
                    RefusedCase{"ConvertOldMissing", true, {"convert", "--yes", "--remember"}},
                    RefusedCase{"ConvertNewMissing", false, {"convert", "--yes", "--json"}}),
    NameOf<RefusedCase>);

TEST_F(CliTest, CheckWithNothingStoredRefusesTheEmptyPair) {
  const CliResult result = Run({"check"});
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.err, "Can't find valid Torvel 1.8 Mod at \n");
}

TEST_F(CliTest, ConvertWithoutTerminalOrYesChangesNothing) {
  MakeInstallation(false);
  const Files before = Tree();
  const CliResult result = Run(Pair({"convert", "--remember"}));
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, kNoTerminal);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Tree(), before);
  EXPECT_FALSE(stdfs::exists(SettingsPath()));
}

struct RunCase {
  const char* name;
  bool clash;
  int status;
  Files after;
};

class CliConvertTest : public CliTest, public testing::WithParamInterface<RunCase> {};

TEST_P(CliConvertTest, PrintsWhatTheEngineWrites) {
  const RunCase& c = GetParam();
  const EngineRun engine = ReferenceRun([&] { MakeInstallation(c.clash); });
  const CliResult result = Run(Pair({"convert", "--yes"}));
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, WithNewlines(engine.console) + WithNewlines(engine.summary) + "\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Tree(), c.after);
  EXPECT_EQ(ReadBytes(NewGhost("canyon02_tv_ral.grec")),
            "canyontv_ral_02 ghost record\r\nlaps 3\r\n");
  if (c.clash) {
    EXPECT_EQ(ReadBytes(NewGhost("bigmap01_tv_ral.grec")), "already here");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CliConvertTest,
    testing::Values(
        RunCase{
            "AllConverted",
            false,
            0,
            {"new/system/ghosts/bigmap01_tv_ral.grec", "new/system/ghosts/bigmaptv_ral_01.boo_01",
             "new/system/ghosts/canyon02_tv_ral.grec", "new/system/ghosts/canyontv_ral_02.boo_01",
             "new/system/ghosts/keep04_tv_sib.grec", "new/system/ghosts/keeptv_sib_04.boo_01"}},
        RunCase{
            "ClashReportedAsError",
            true,
            1,
            {"new/system/ghosts/bigmap01_tv_ral.grec", "new/system/ghosts/bigmaptv_ral_01.boo_01",
             "new/system/ghosts/canyon02_tv_ral.grec", "new/system/ghosts/canyontv_ral_02.boo_01",
             "new/system/ghosts/keep04_tv_sib.grec", "new/system/ghosts/keeptv_sib_04.boo_01",
             "old/ghosts/bigmap01.grec"}}),
    NameOf<RunCase>);

// The engine's question asked on a terminal, and only a yes converts.
struct AnswerCase {
  const char* name;
  std::string typed;
  int status;
  bool converts;
};

class CliAnswerTest : public CliTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(CliAnswerTest, ConvertsOnlyWhenTheUserSaysYes) {
  const AnswerCase& c = GetParam();
  MakeInstallation(false);
  const Files before = Tree();
  const CliResult result = RunCliOnTerminal(Pair({"convert"}), c.typed, home, config);
  EXPECT_EQ(result.status, c.status) << result.out;
  EXPECT_NE(result.out.find("Are you sure you want to convert ghosts ?\r\n\r\nYou should back up "
                            "your old ghosts before. [y/N] "),
            std::string::npos)
      << result.out;
  if (c.converts) {
    EXPECT_EQ(ListNames(oldRoot + "/ghosts"), Files{});
    EXPECT_NE(result.out.find("It is now safe to delete"), std::string::npos) << result.out;
  } else {
    EXPECT_EQ(Tree(), before);
    EXPECT_NE(result.out.find("korvane-cli: not converted; nothing was changed\r\n"),
              std::string::npos)
        << result.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminal, CliAnswerTest,
                         testing::Values(AnswerCase{"Yes", "y\n", 0, true},
                                         AnswerCase{"No", "n\n", 1, false},
                                         AnswerCase{"JustEnter", "\n", 1, false},
                                         AnswerCase{"EndOfInput", "\x04", 1, false}),
                         NameOf<AnswerCase>);

struct RememberCase {
  const char* name;
  Args arguments;
  bool stores;
};

class CliRememberTest : public CliTest, public testing::WithParamInterface<RememberCase> {};

TEST_P(CliRememberTest, StoresThePairOnlyWhenAsked) {
  MakeInstallation(false);
  StoreSettings(nowhere, nowhere);
  const CliResult result = Run(Pair(GetParam().arguments));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(StoredPair(), GetParam().stores ? oldRoot + "|" + newRoot : nowhere + "|" + nowhere);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CliRememberTest,
    testing::Values(RememberCase{"Check", {"check"}, false},
                    RememberCase{"CheckRemember", {"check", "--remember"}, true},
                    RememberCase{"Convert", {"convert", "--yes"}, false},
                    RememberCase{"ConvertRemember", {"convert", "--yes", "--remember"}, true}),
    NameOf<RememberCase>);

TEST_F(CliTest, ConvertUsesTheStoredPair) {
  MakeInstallation(false);
  StoreSettings(oldRoot, newRoot);
  const CliResult result = Run({"convert", "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ListNames(oldRoot + "/ghosts"), Files{});
  EXPECT_EQ(ListNames(newRoot + "/system/ghosts").size(), 6u);
}

TEST_F(CliTest, CheckJsonGivesTheCensusOnly) {
  MakeInstallation(false);
  const CliResult result = Run(Pair({"check", "--json"}));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "{\"type\":\"census\",\"ral\":2,\"sib\":1}\n");
}

TEST_F(CliTest, ConvertJsonLinesParseBackToTheEngineText) {
  const EngineRun engine = ReferenceRun([&] { MakeInstallation(true, true); });
  const CliResult result = Run(Pair({"convert", "--yes", "--json"}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");

  std::string console;
  std::vector<std::string> ends;  // the lines after the console's
  for (std::size_t start = 0, end; (end = result.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = result.out.substr(start, end - start);
    const auto object = ParseJsonLine(line);
    ASSERT_TRUE(object.has_value()) << line;
    if (object->at("type") == "line" && ends.empty())
      console += object->at("text") + "\r\n";
    else
      ends.push_back(line);
  }
  EXPECT_EQ(console, engine.console);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0],
            "{\"type\":\"totals\",\"ral_grec\":1,\"ral_boo\":2,\"sib_grec\":2,\"sib_boo\":1,"
            "\"errors\":true}");
  const auto summary = ParseJsonLine(ends[1]);
  ASSERT_TRUE(summary.has_value());
  EXPECT_EQ(summary->at("type"), "summary");
  EXPECT_EQ(summary->at("text"), engine.summary);
}

}  // namespace
}  // namespace korvane::test
