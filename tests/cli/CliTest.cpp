#include <gtest/gtest.h>

#include <QSettings>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/JsonLine.h"
#include "tests/support/RecordingUserInterface.h"
#include "tests/support/TempDir.h"
#include "ui/Converter.h"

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
    Converter converter(ui, fs);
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
  // A command's help is its own: its usage, and only the options it takes.
  const struct {
    Args arguments;
    const char* usage;
    std::vector<const char*> takes, takesNot;
  } commands[] = {
      {{"check", "--help"},
       "Usage: korvane-cli check [--from OLD] [--to NEW] [--remember] [--json]\n",
       {"--from OLD", "--remember"},
       {"--yes", "--dry-run"}},
      {{"convert", "--dry-run", "--help"},
       "Usage: korvane-cli convert [--from OLD] [--to NEW] [--remember] [--yes] [--quiet] "
       "[--json] [--dry-run]\n",
       {"--yes", "--dry-run"},
       {}},
      {{"--help", "undo"},
       "Usage: korvane-cli undo [RUN] [--from OLD] [--to NEW] [--yes] [--json] [--dry-run]\n",
       {"where they are now", "--yes"},
       {"--remember", "--quiet"}},
      {{"history", "-h"}, "Usage: korvane-cli history [--json]\n", {"--json"}, {"--from"}},
  };
  for (const auto& command : commands) {
    const CliResult own = Run(command.arguments);
    EXPECT_EQ(own.status, 0);
    EXPECT_TRUE(own.out.starts_with(command.usage)) << own.out;
    for (const char* option : command.takes)
      EXPECT_NE(own.out.find(option), std::string::npos) << option << "\n" << own.out;
    for (const char* option : command.takesNot)
      EXPECT_EQ(own.out.find(option), std::string::npos) << option << "\n" << own.out;
  }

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

// A command that needs the pair, with a root neither stored nor given: the folder dialog's words,
// the options that give the roots, and no folder check on an empty root.
struct UnsetCase {
  const char* name;
  bool storeOld;  // the real old root is stored; otherwise nothing is
  Args arguments;
};

class CliUnsetTest : public CliTest, public testing::WithParamInterface<UnsetCase> {};

TEST_P(CliUnsetTest, SaysTheTwoPathsMustBeSet) {
  MakeInstallation(false);
  if (GetParam().storeOld) StoreSettings(oldRoot, "");
  const Files before = Tree();
  const CliResult result = Run(GetParam().arguments);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "The two paths must be set\n"
            "Give them with --from OLD --to NEW; --remember stores them for the next run.\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(Tree(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, CliUnsetTest,
    testing::Values(UnsetCase{"Check", false, {"check"}},
                    UnsetCase{"Convert", false, {"convert", "--yes"}},
                    UnsetCase{"ConvertWithoutYes", false, {"convert"}},
                    UnsetCase{"DryRun", false, {"convert", "--dry-run", "--json"}},
                    UnsetCase{"OnlyTheOldStored", true, {"check", "--remember"}},
                    UnsetCase{"OnlyTheOldGiven", false, {"convert", "--yes", "--from", "old"}}),
    NameOf<UnsetCase>);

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

// --json tells the run's events as they come: an object per ghost with how it ended, then the
// totals, the verdict and the window's summary.
TEST_F(CliTest, ConvertJsonStreamsEveryGhostThenTheVerdict) {
  const EngineRun engine = ReferenceRun([&] { MakeInstallation(true, true); });
  const CliResult result = Run(Pair({"convert", "--yes", "--json"}));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "");

  std::vector<std::map<std::string, std::string>> objects;
  for (std::size_t start = 0, end; (end = result.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = result.out.substr(start, end - start);
    const auto object = ParseJsonLine(line);
    ASSERT_TRUE(object.has_value()) << line;
    objects.push_back(*object);
  }
  ASSERT_EQ(objects.size(), 10u) << result.out;
  std::map<std::string, std::map<std::string, std::string>> ghosts;  // by old path
  for (std::size_t i = 0; i < 7; ++i) {
    ASSERT_EQ(objects[i].at("type"), "ghost");
    ghosts[objects[i].at("from")] = objects[i];
  }
  const auto& taken = ghosts.at(oldRoot + "/ghosts/bigmap01.grec");
  EXPECT_EQ(taken.at("to"), NewGhost("bigmap01_tv_ral.grec"));
  EXPECT_EQ(taken.at("step"), "ral_grec");
  EXPECT_EQ(taken.at("outcome"), "failed");
  EXPECT_FALSE(taken.at("reason").empty());
  const auto& moved = ghosts.at(oldRoot + "/ghosts_sib/keep04.boo_01");
  EXPECT_EQ(moved.at("to"), NewGhost("keeptv_sib_04.boo_01"));
  EXPECT_EQ(moved.at("step"), "sib_boo");
  EXPECT_EQ(moved.at("outcome"), "moved");
  EXPECT_EQ(moved.count("reason"), 0u);
  const auto& odd = ghosts.at(oldRoot + "/ghosts_sib/q\"u\\o\tt\x01\xc3\xa9.grec");
  EXPECT_EQ(odd.at("outcome"), "moved");

  const std::string ends = result.out.substr(result.out.find("{\"type\":\"totals\""));
  EXPECT_EQ(ends.substr(0, ends.find('\n')),
            "{\"type\":\"totals\",\"ral_grec\":1,\"ral_boo\":2,\"sib_grec\":2,\"sib_boo\":1,"
            "\"failed\":1,\"kept_both\":0,\"not_edited\":0,\"errors\":true}");
  EXPECT_EQ(objects[8].at("type"), "verdict");
  EXPECT_EQ(objects[8].at("safe_to_delete"), "false");
  EXPECT_EQ(objects[9].at("type"), "summary");
  EXPECT_EQ(objects[9].at("text"), engine.summary);
}

// The exit statuses as a reader finds them in the help, the manual page or the README: each
// status's text, on one line with single spaces and without markup.
using StatusTexts = std::map<int, std::string>;

void AddWords(std::string& text, std::string_view words) {
  std::string line(words);
  for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
  line.erase(std::remove(line.begin(), line.end(), '`'), line.end());
  std::istringstream split(line);
  for (std::string word; split >> word;) text += (text.empty() ? "" : " ") + word;
}

// The help: "Exit status:", then "  N  text" with continuation lines indented further.
StatusTexts HelpStatuses(const std::string& help) {
  StatusTexts texts;
  std::istringstream lines(help.substr(help.find("Exit status:\n")));
  int status = -1;
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 3 && line.starts_with("  ") && std::isdigit(line[2]))
      AddWords(texts[status = line[2] - '0'], line.substr(3));
    else if (status >= 0 && line.starts_with("     "))
      AddWords(texts[status], line);
  }
  return texts;
}

// The manual page's EXIT STATUS section: ".TP", ".B N", then the text, whose macros are dropped.
StatusTexts ManualStatuses(const std::string& page) {
  StatusTexts texts;
  const std::size_t start = page.find(".SH EXIT STATUS\n");
  std::istringstream lines(page.substr(start, page.find(".SH ", start + 1) - start));
  int status = -1;
  bool number = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == ".TP") {
      number = true;
    } else if (number) {
      status = line.back() - '0';
      number = false;
    } else if (status >= 0) {
      const std::size_t macro = line.starts_with(".") ? line.find(' ') : 0;
      AddWords(texts[status], macro == std::string::npos ? "" : line.substr(macro));
    }
  }
  return texts;
}

// The README's list after "Exit status:": "- N: text" with continuation lines indented.
StatusTexts ReadmeStatuses(const std::string& readme) {
  StatusTexts texts;
  std::istringstream lines(readme.substr(readme.find("\nExit status:\n")));
  int status = -1;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("- ") && line.size() > 3 && line[3] == ':')
      AddWords(texts[status = line[2] - '0'], line.substr(4));
    else if (status >= 0 && line.starts_with("  "))
      AddWords(texts[status], line);
    else if (status >= 0)
      break;
  }
  return texts;
}

// What leads to a status, before the command runs.
enum class Before {
  kNothing,            // no installation, nothing stored, no run
  kInstallation,       // the installation, nothing converted
  kClash,              // the installation with a converted ghost in the way of an old one
  kConverted,          // the installation converted by a run
  kChangedSinceRun,    // converted, then a converted ghost changed
  kRunsUnreadable,     // a file where a folder above the runs' should be
  kJournalUnwritable,  // the installation, and a file where a folder above the runs' should be
  kDestinationLocked,  // the installation, its ghost folder held by another run
  kOldFolderLocked,    // converted, then an old ghost folder held by another run
};

struct StatusCase {
  const char* name;
  Before before;
  Args arguments;     // OLD, NEW and NOWHERE stand for those folders
  const char* typed;  // what the user types on a terminal; null: no terminal
  int status;
  std::string explanation;  // what the help, the manual page and the README say of that status
};

class CliExitStatusTest : public CliTest, public testing::WithParamInterface<StatusCase> {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // The runs' journals go under the test's own home.
    unsetenv("XDG_STATE_HOME");
  }

  void Prepare(Before before) {
    switch (before) {
      case Before::kNothing:
        return;
      case Before::kInstallation:
        return MakeInstallation(false);
      case Before::kClash:
        return MakeInstallation(true);
      case Before::kConverted:
      case Before::kChangedSinceRun:
        MakeInstallation(false);
        ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 0);
        if (before == Before::kChangedSinceRun)
          WriteBytes(NewGhost("keep04_tv_sib.grec"), "changed since the run");
        return;
      case Before::kRunsUnreadable:
        return WriteBytes(home + "/.local", "");
      case Before::kJournalUnwritable:
        MakeInstallation(false);
        return WriteBytes(home + "/.local", "");
      case Before::kDestinationLocked:
        MakeInstallation(false);
        stdfs::create_directories(newRoot + "/system/ghosts");
        ASSERT_EQ(fs->LockFolder(newRoot + "/system/ghosts", lock), kSuccess);
        return;
      case Before::kOldFolderLocked:
        MakeInstallation(false);
        ASSERT_EQ(Run(Pair({"convert", "--yes"})).status, 0);
        ASSERT_EQ(fs->LockFolder(oldRoot + "/ghosts", lock), kSuccess);
        return;
    }
  }

  Args Arguments(Args arguments) const {
    for (std::string& argument : arguments) {
      if (argument == "OLD") argument = oldRoot;
      if (argument == "NEW") argument = newRoot;
      if (argument == "NOWHERE") argument = nowhere;
    }
    return arguments;
  }

  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  std::unique_ptr<FolderLock> lock;
};

TEST_P(CliExitStatusTest, IsTheOneTheHelpGivesForIt) {
  const StatusCase& c = GetParam();
  Prepare(c.before);
  const Args arguments = Arguments(c.arguments);
  const CliResult result =
      c.typed == nullptr ? Run(arguments) : RunCliOnTerminal(arguments, c.typed, home, config);
  EXPECT_EQ(result.status, c.status) << result.out << result.err;
  // Lines end in LF alone, whatever ends the engine's texts; a terminal adds its own CRs.
  if (c.typed == nullptr) {
    EXPECT_EQ(result.out.find('\r'), std::string::npos) << result.out;
    EXPECT_EQ(result.err.find('\r'), std::string::npos) << result.err;
  }

  const StatusTexts help = HelpStatuses(Run({"--help"}).out);
  const StatusTexts manual = ManualStatuses(ReadBytes(KORVANE_SOURCE_DIR "/docs/korvane-cli.1"));
  const StatusTexts readme = ReadmeStatuses(ReadBytes(KORVANE_SOURCE_DIR "/README.md"));
  for (const StatusTexts* texts : {&help, &manual, &readme}) {
    EXPECT_EQ(texts->size(), 5u);
    // The manual page starts each text with a capital.
    std::string text = texts->count(c.status) ? texts->at(c.status) : "";
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(text[0]));
    EXPECT_NE(text.find(c.explanation), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CliExitStatusTest,
    testing::Values(
        StatusCase{"Checked",
                   Before::kInstallation,
                   {"check", "--from", "OLD", "--to", "NEW"},
                   nullptr,
                   0,
                   "the folders passed the check"},
        StatusCase{"Converted",
                   Before::kInstallation,
                   {"convert", "--yes", "--from", "OLD", "--to", "NEW"},
                   nullptr,
                   0,
                   "the ghosts were converted or put back"},
        StatusCase{"Undone",
                   Before::kConverted,
                   {"undo", "--yes"},
                   nullptr,
                   0,
                   "the ghosts were converted or put back"},
        StatusCase{"Listed", Before::kNothing, {"history"}, nullptr, 0, "the runs were listed"},
        StatusCase{"RunErrors",
                   Before::kClash,
                   {"convert", "--yes", "--from", "OLD", "--to", "NEW"},
                   nullptr,
                   1,
                   "the run reported errors"},
        StatusCase{"DryRunProblems",
                   Before::kClash,
                   {"convert", "--dry-run", "--from", "OLD", "--to", "NEW"},
                   nullptr,
                   1,
                   "a dry run found problems"},
        StatusCase{"UndoLeftGhostsAlone",
                   Before::kChangedSinceRun,
                   {"undo", "--yes"},
                   nullptr,
                   1,
                   "an undo left ghosts alone"},
        StatusCase{"NoRunToUndo",
                   Before::kNothing,
                   {"undo", "--yes"},
                   nullptr,
                   1,
                   "there was no run to undo"},
        StatusCase{"HistoryUnreadable",
                   Before::kRunsUnreadable,
                   {"history"},
                   nullptr,
                   1,
                   "the runs could not be read"},
        StatusCase{"UndoUnreadable",
                   Before::kRunsUnreadable,
                   {"undo", "--yes"},
                   nullptr,
                   1,
                   "the runs could not be read"},
        StatusCase{"JournalUnwritable",
                   Before::kJournalUnwritable,
                   {"convert", "--yes", "--from", "OLD", "--to", "NEW"},
                   nullptr,
                   1,
                   "the journal could not be written"},
        StatusCase{"ConvertDeclined",
                   Before::kInstallation,
                   {"convert", "--from", "OLD", "--to", "NEW"},
                   "n\n",
                   1,
                   "the question was declined"},
        StatusCase{
            "UndoDeclined", Before::kConverted, {"undo"}, "n\n", 1, "the question was declined"},
        StatusCase{"WrongArguments",
                   Before::kInstallation,
                   {"convert", "--frob"},
                   nullptr,
                   2,
                   "wrong arguments"},
        StatusCase{
            "PathsNotSet", Before::kInstallation, {"check"}, nullptr, 2, "the two paths not set"},
        StatusCase{"ConvertWithoutTerminal",
                   Before::kInstallation,
                   {"convert", "--from", "OLD", "--to", "NEW"},
                   nullptr,
                   2,
                   "no terminal to ask on without --yes"},
        StatusCase{"UndoWithoutTerminal",
                   Before::kConverted,
                   {"undo"},
                   nullptr,
                   2,
                   "no terminal to ask on without --yes"},
        StatusCase{"FolderCheck",
                   Before::kInstallation,
                   {"check", "--from", "NOWHERE", "--to", "NEW"},
                   nullptr,
                   3,
                   "the folder check failed"},
        StatusCase{"Locked",
                   Before::kDestinationLocked,
                   {"convert", "--yes", "--from", "OLD", "--to", "NEW"},
                   nullptr,
                   4,
                   "another run holds the new installation's ghost folder"},
        StatusCase{"UndoLocked",
                   Before::kOldFolderLocked,
                   {"undo", "--yes"},
                   nullptr,
                   4,
                   "another run holds the new installation's ghost folder or an old one"}),
    NameOf<StatusCase>);

// A file name that holds control sequences is shown escaped, never sent to the terminal: the text
// of every command that names ghosts, on standard output and standard error; JSON escapes its own.
TEST_F(CliTest, ControlCharactersInNamesAreEscapedInText) {
  stdfs::create_directories(newRoot + "/system");
  WriteBytes(oldRoot + "/ghosts/red\x1b[31m01.boo_01", "boo");
  WriteBytes(oldRoot + "/ghosts/red\x1b[31m02.grec", "red\x1b[31m02 ghost\r\n");
  WriteBytes(oldRoot +
                 "/ghosts_sib/csi\xc2\x9b"
                 "2J03.grec",
             "csi\xc2\x9b"
             "2J03 ghost\r\n");
  const std::vector<Args> commands = {Pair({"convert", "--dry-run"}),
                                      Pair({"convert", "--yes"}),
                                      {"history"},
                                      {"undo", "--dry-run"},
                                      {"undo", "--yes"}};
  for (const Args& command : commands) {
    const CliResult result = Run(command);
    EXPECT_EQ(result.status, 0) << command[0] << result.err;
    for (const std::string* text : {&result.out, &result.err}) {
      EXPECT_EQ(text->find('\x1b'), std::string::npos) << *text;
      EXPECT_EQ(text->find("\xc2\x9b"), std::string::npos) << *text;
    }
    if (command[0] != "history") {
      EXPECT_NE(result.out.find("red\\x1b[31m"), std::string::npos) << result.out;
      EXPECT_NE(result.out.find("csi\\u009b2J"), std::string::npos) << result.out;
    }
  }
  const CliResult json = Run(Pair({"convert", "--dry-run", "--json"}));
  EXPECT_NE(json.out.find("red\\u001b[31mtv_ral_01"), std::string::npos) << json.out;
}

// The control characters of an output that are not its own: all but its line feeds and the tabs
// that end its lines (the console's), C1 controls included.
std::string StrayControls(const std::string& text) {
  std::string stray;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool own = byte == '\n' || (byte == '\t' && at + 1 < text.size() && text[at + 1] == '\n');
    const bool c1 =
        byte == 0xc2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) <= 0x9f;
    if ((byte < 0x20 && !own) || byte == 0x7f || c1) stray += text[at];
  }
  return stray;
}

struct NameCase {
  const char* name;
  std::string title;  // of a .grec ghost
  std::string shown;  // the title as the text output shows it
  std::string json;   // the title inside a JSON string
};

class CliNameTest : public CliTest, public testing::WithParamInterface<NameCase> {};

// A name is shown exactly and safely in every text that names a ghost (the dry run, the console
// of the run, the undo) and in JSON: each control character in it escaped, so that no name makes
// a line or a tab of its own or steers the terminal, and every other byte as it is.
TEST_P(CliNameTest, IsShownWithItsControlCharactersEscaped) {
  const NameCase& c = GetParam();
  stdfs::create_directories(newRoot + "/system");
  const std::string old = oldRoot + "/ghosts/" + c.title + ".grec";
  WriteBytes(old, "ghost01 laps 3\r\n");
  const std::string folder = newRoot + "/system/ghosts/";
  const std::string shownOld = oldRoot + "/ghosts/" + c.shown + ".grec";
  const std::string shownNew = folder + c.shown + "_tv_ral.grec";

  const CliResult dryRun = Run(Pair({"convert", "--dry-run"}));
  const CliResult run = Run(Pair({"convert", "--yes"}));
  const CliResult undo = Run({"undo", "--yes"});
  const CliResult json = Run(Pair({"convert", "--yes", "--json"}));
  for (const CliResult* result : {&dryRun, &run, &undo, &json}) {
    EXPECT_EQ(result->status, 0) << result->err;
    EXPECT_EQ(StrayControls(result->out + result->err), "") << result->out << result->err;
    EXPECT_EQ(("\n" + result->out).find("\n*Error*"), std::string::npos) << result->out;
  }
  EXPECT_NE(dryRun.out.find("move \"" + shownOld + "\" -> \"" + shownNew + "\"\n"),
            std::string::npos)
      << dryRun.out;
  EXPECT_NE(run.out.find("OK : \"" + c.shown + "\" Renamed to \"" + c.shown +
                         "_tv_ral\" And moved to \"" + folder + "\"\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(undo.out.find("restored \"" + shownNew + "\" -> \"" + shownOld + "\"\n"),
            std::string::npos)
      << undo.out;
  const std::string line = json.out.substr(0, json.out.find('\n'));
  EXPECT_NE(line.find("\"from\":\"" + oldRoot + "/ghosts/" + c.json + ".grec\""), std::string::npos)
      << line;
  const auto ghost = ParseJsonLine(line);
  ASSERT_TRUE(ghost.has_value()) << line;
  EXPECT_EQ(ghost->at("from"), old);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CliNameTest,
    testing::Values(
        // A name that would print an error line of its own in a run without one.
        NameCase{"LineFeed", "lf\n*Error* : \"x\" -> gone\n01",
                 "lf\\x0a*Error* : \"x\" -> gone\\x0a01", "lf\\n*Error* : \\\"x\\\" -> gone\\n01"},
        NameCase{"Tab", "tab\tend01", "tab\\x09end01", "tab\\tend01"},
        NameCase{"CarriageReturn", "cr\rback01", "cr\\x0dback01", "cr\\rback01"},
        NameCase{"Delete", "del\x7f_01", "del\\x7f_01", "del\\u007f_01"},
        NameCase{"Escape", "esc\x1b[2J01", "esc\\x1b[2J01", "esc\\u001b[2J01"},
        NameCase{"C1Control", "nel\xc2\x85_01", "nel\\u0085_01", "nel\\u0085_01"},
        NameCase{"PlainUtf8", "caf\xc3\xa9\xe2\x82\xac_01", "caf\xc3\xa9\xe2\x82\xac_01",
                 "caf\xc3\xa9\xe2\x82\xac_01"}),
    NameOf<NameCase>);

// A ghost whose file has other names (hard links) is noted by the dry run, in text and JSON: the
// run moves the ghost alone, and the other names keep the bytes they hold.
TEST_F(CliTest, ADryRunNotesAGhostWithOtherNames) {
  MakeInstallation(false);
  const std::string grec = oldRoot + "/ghosts/bigmap01.grec";
  const std::string other = dir / "kept.grec";
  stdfs::create_hard_link(grec, other);

  const CliResult text = Run(Pair({"convert", "--dry-run"}));
  EXPECT_EQ(text.status, 0) << text.err;
  const std::size_t at = text.out.find("move \"" + grec + "\"");
  ASSERT_NE(at, std::string::npos) << text.out;
  const std::string ghostLines = text.out.substr(at, text.out.find("\nmove ", at) - at);
  EXPECT_NE(ghostLines.find("\n  note: the file's other names (hard links) stay"),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find("note:"), text.out.rfind("note:")) << text.out;
  const CliResult json = Run(Pair({"convert", "--dry-run", "--json"}));
  std::vector<std::string> noted;
  for (std::size_t start = 0, end; (end = json.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const auto object = ParseJsonLine(json.out.substr(start, end - start));
    ASSERT_TRUE(object.has_value());
    if (object->count("other_names")) noted.push_back(object->at("from"));
  }
  EXPECT_EQ(noted, std::vector<std::string>{grec}) << json.out;

  EXPECT_EQ(Run(Pair({"convert", "--yes"})).status, 0);
  EXPECT_EQ(ReadBytes(other), "bigmap01 ghost record\r\nlaps 3\r\n");
  EXPECT_EQ(ReadBytes(NewGhost("bigmap01_tv_ral.grec")),
            "bigmaptv_ral_01 ghost record\r\nlaps 3\r\n");
}

// A journal that cannot be written converts nothing, and the message names its folder and says
// what to do.
TEST_F(CliTest, AnUnwritableJournalNamesItsFolderAndWhatToDo) {
  MakeInstallation(false);
  WriteBytes(home + "/.local", "");
  const Files before = Tree();
  const CliResult result = Run(Pair({"convert", "--yes"}));
  EXPECT_EQ(result.status, 1);
  const std::string folder = home + "/.local/state/Korvane";
  EXPECT_EQ(result.err, "Can't write the journal of this run in " + folder +
                            " -> Not a directory\nNo ghost was converted. Free some space on its "
                            "disk, or make " +
                            folder + " a folder you can write to, then convert again.\n");
  EXPECT_EQ(Tree(), before);
}

// A reader that goes away stops no run: it converts every ghost, and says the output was lost.
TEST_F(CliTest, AClosedOutputStopsNoRun) {
  for (int i = 0; i < 300; ++i)
    WriteBytes(oldRoot + "/ghosts/g" + std::to_string(i) + ".boo_01", "boo");
  MakeInstallation(false);
  const CliResult result =
      RunCliIntoClosedOutput(Pair({"convert", "--yes"}), scratch, home, config);
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("the output could not be written"), std::string::npos) << result.err;
  EXPECT_TRUE(ListNames(oldRoot + "/ghosts").empty());
  EXPECT_TRUE(ListNames(oldRoot + "/ghosts_sib").empty());
  EXPECT_EQ(ListNames(newRoot + "/system/ghosts").size(), 306u);
}

// A dry run that cannot look, because a run holds the folders, gives no advice to delete them.
TEST_F(CliTest, ADryRunWhileAnotherRunHoldsTheFoldersAdvisesNothing) {
  MakeInstallation(false);
  stdfs::create_directories(newRoot + "/system/ghosts");
  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  std::unique_ptr<FolderLock> lock;
  ASSERT_EQ(fs->LockFolder(oldRoot + "/ghosts", lock), kSuccess);
  const CliResult result = Run(Pair({"convert", "--dry-run", "--json"}));
  EXPECT_EQ(result.status, 4) << result.out << result.err;
  EXPECT_NE(result.out.find("\"errors\":true"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("safe to delete"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("another run holds the lock of " + oldRoot + "/ghosts"),
            std::string::npos)
      << result.out;
}

// Messages of the runs' folder, which ends in the system's text, end their line as the others do.
struct UnreadableCase {
  const char* name;
  Args arguments;
};

class CliUnreadableRunsTest : public CliTest, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(CliUnreadableRunsTest, SayWhyWithoutACarriageReturn) {
  unsetenv("XDG_STATE_HOME");
  WriteBytes(home + "/.local", "");
  const CliResult result = Run(GetParam().arguments);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "korvane-cli: cannot read the runs: Not a directory\n");
  EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Runs, CliUnreadableRunsTest,
                         testing::Values(UnreadableCase{"History", {"history"}},
                                         UnreadableCase{"Undo", {"undo", "--yes"}},
                                         UnreadableCase{"UndoDryRun", {"undo", "--dry-run"}}),
                         NameOf<UnreadableCase>);

}  // namespace
}  // namespace korvane::test
