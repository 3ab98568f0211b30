#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "platform/Path.h"
#include "platform/win32/WideText.h"
#include "tests/support/TempDir.h"
#include "ui/win32/RegistrySettingsStore.h"

namespace korvane::test {
namespace {

const wchar_t kBranch[] = L"Software\\Ombrel\\Korvane";

const std::string kAdvice =
    "It is now safe to delete your ghosts and ghosts_sib folders\t\r\nunder the torvel "
    "folder.\r\n(Make sure they are empty).";

std::string GrecTotal(const std::string& set, int count) {
  return "Number of " + set + " .Grec Renamed, Edited and Moved : " + std::to_string(count) +
         "\t\r\n\r\n";
}

std::string BooTotal(const std::string& set, int count) {
  return "Number of " + set + " .boo_01 Renamed and Moved : " + std::to_string(count) + "\r\n";
}

struct CliResult {
  DWORD status = 0xFFFFFFFF;
  std::string out;
  std::string err;
};

// Every file under a folder and its bytes, by path relative to it.
std::map<std::string, std::string> Files(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(PathOf(root)))
    if (!entry.is_directory())
      files[Utf8(std::filesystem::relative(entry.path(), PathOf(root)))] =
          ReadBytes(Utf8(entry.path()));
  return files;
}

// The names in a folder as the program lists them, sorted: std::filesystem takes "a:b" for a drive.
std::vector<std::string> FoundNames(const std::string& folder) {
  std::vector<FoundFile> found;
  EXPECT_EQ(NativeFileSystem()->Find(folder + "\\*", found), kSuccess);
  std::vector<std::string> names;
  for (const FoundFile& file : found) names.emplace_back(NameOf(file.path));
  std::sort(names.begin(), names.end());
  return names;
}

// korvane-cli.exe itself, as a script or a user at a prompt starts it, on real installations, with
// the window's settings branch of the registry and a %LOCALAPPDATA% of the test's own; both are
// put back afterwards.
class CliExeTest : public testing::Test {
 protected:
  CliExeTest() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kBranch);
    CreateDirectoryW(Wide(dir_ / "local").c_str(), nullptr);
    SetEnvironmentVariableW(L"LOCALAPPDATA", Wide(dir_ / "local").c_str());
    WriteBytes(old_ + "\\ghosts\\bigmap01.grec", "bigmap01 ghost record\r\nlaps 3\r\n");
    WriteBytes(old_ + "\\ghosts\\bigmap01.boo_01", "boo");
    WriteBytes(old_ + "\\ghosts_sib\\keep04.grec", "keep04 2\nlaps 2\n");
    WriteBytes(new_ + "\\system\\readme.txt", "");
  }
  ~CliExeTest() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kBranch);
    SetEnvironmentVariableW(L"LOCALAPPDATA", savedLocal_ ? savedLocal_->c_str() : nullptr);
  }

  // Runs the program to its end, by default with no console: standard input is NUL, standard
  // output and error go to files.
  CliResult Run(const std::vector<std::string>& arguments, DWORD creation = CREATE_NO_WINDOW) {
    std::wstring command = L"\"" + Wide(KORVANE_CLI_EXE) + L"\"";
    for (const std::string& argument : arguments) command += L" \"" + Wide(argument) + L"\"";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const std::wstring out = Wide(dir_ / "stdout"), err = Wide(dir_ / "stderr");
    const auto open = [&](const wchar_t* name, DWORD access, DWORD disposition) {
      return CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = open(L"NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = open(out.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = open(err.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    CliResult result;
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, creation, nullptr, nullptr,
                       &startup, &process)) {
      WaitForSingleObject(process.hProcess, 60000);
      GetExitCodeProcess(process.hProcess, &result.status);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    } else {
      ADD_FAILURE() << "cannot start " << KORVANE_CLI_EXE << ": error " << GetLastError();
    }
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
      CloseHandle(handle);
    result.out = ReadBytes(dir_ / "stdout");
    result.err = ReadBytes(dir_ / "stderr");
    return result;
  }

  std::string Census() const {
    return "Init ...\r\nNumber of Old Ral Ghosts : 1 at " + old_ +
           "\r\nNumber of Old SIB Ghosts : 1 at " + old_ +
           "\r\n\r\nOK ... Waiting for user ...\r\n\r\n";
  }
  std::string New(const std::string& name) const { return new_ + "\\system\\ghosts\\" + name; }

  TempDir dir_;
  const std::string old_ = dir_ / "torvel-1.8";
  const std::string new_ = dir_ / "torvel-1.9";
  RegistrySettingsStore window_{L"Ombrel", L"Korvane"};

 private:
  const std::optional<std::wstring> savedLocal_ = [] {
    std::wstring value(GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0), L'\0');
    if (value.empty()) return std::optional<std::wstring>();
    value.resize(
        GetEnvironmentVariableW(L"LOCALAPPDATA", value.data(), static_cast<DWORD>(value.size())));
    return std::optional<std::wstring>(value);
  }();
};

TEST_F(CliExeTest, ChecksPreviewsConvertsListsAndUndoesARealPair) {
  const auto oldBefore = Files(old_);
  const auto newBefore = Files(new_);

  // Nothing stored and nothing given.
  CliResult result = Run({"check"});
  EXPECT_EQ(result.status, 2u);
  EXPECT_EQ(result.err,
            "The two paths must be set\r\n"
            "Give them with --from OLD --to NEW; --remember stores them for the next run.\r\n");

  // Given and remembered where the window keeps them; from then on the stored pair is used.
  result = Run({"check", "--from", old_, "--to", new_, "--remember"});
  EXPECT_EQ(result.status, 0u) << result.err;
  EXPECT_EQ(result.out, Census());
  EXPECT_EQ(window_.Read("Paths", "OldTorvel"), old_);
  EXPECT_EQ(window_.Read("Paths", "NewTorvel"), new_);

  result = Run({"convert", "--dry-run"});
  EXPECT_EQ(result.status, 0u) << result.err;
  EXPECT_NE(result.out.find("move \"" + old_ + "\\ghosts\\bigmap01.grec\" -> \"" +
                            New("bigmap01_tv_ral.grec") +
                            "\"\r\n  first word \"bigmap01\" -> \"bigmaptv_ral_01\"\r\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(Files(old_), oldBefore);
  EXPECT_EQ(Files(new_), newBefore);

  // Without a console to ask on, only --yes converts.
  result = Run({"convert"});
  EXPECT_EQ(result.status, 2u);
  EXPECT_EQ(Files(old_), oldBefore);

  // The window's console, then its summary, with the system's line ends.
  result = Run({"convert", "--yes"});
  EXPECT_EQ(result.status, 0u) << result.err;
  const std::string destination = new_ + "\\system\\ghosts\\";
  EXPECT_EQ(result.out, "OK : \"bigmap01\" Renamed to \"bigmap01_tv_ral\" And moved to \"" +
                            destination + "\"\r\n" + GrecTotal("Ral", 1) + BooTotal("Ral", 1) +
                            "\r\n\r\n" +
                            "OK : \"keep04\" Renamed to \"keep04_tv_sib\" And moved to \"" +
                            destination + "\"\r\n" + GrecTotal("Sib", 1) + BooTotal("Sib", 0) +
                            "\r\n\r\nOK ... Waiting for user ...\r\n\r\n" + GrecTotal("Ral", 1) +
                            GrecTotal("Sib", 1) + "\r\n\r\n" + kAdvice + "\r\n");
  EXPECT_EQ(ReadBytes(New("bigmap01_tv_ral.grec")), "bigmaptv_ral_01 ghost record\r\nlaps 3\r\n");
  EXPECT_EQ(ReadBytes(New("bigmaptv_ral_01.boo_01")), "boo");
  EXPECT_EQ(ReadBytes(New("keep04_tv_sib.grec")), "keeptv_sib_04 2\r\nlaps 2\r\n");
  EXPECT_EQ(ListNames(old_ + "\\ghosts"), std::vector<std::string>{});
  // The journal of the run and its summary, in %LOCALAPPDATA%.
  const std::vector<std::string> state = ListNames(dir_ / "local/Ombrel/Korvane");
  ASSERT_EQ(state.size(), 2u);
  ASSERT_TRUE(state[0].ends_with(".journal")) << state[0];
  EXPECT_EQ(state[1], state[0].substr(0, state[0].size() - 8) + ".summary");

  result = Run({"history"});
  EXPECT_EQ(result.status, 0u) << result.err;
  EXPECT_NE(result.out.find("  " + old_ + " -> " + new_ + "  3 ghosts\r\n"), std::string::npos)
      << result.out;

  result = Run({"undo", "--yes"});
  EXPECT_EQ(result.status, 0u) << result.err;
  EXPECT_NE(result.out.find("Back: 3 of 3 ghosts of the run "), std::string::npos) << result.out;
  EXPECT_EQ(Files(old_), oldBefore);
  EXPECT_EQ(Files(new_)["system\\readme.txt"], "");
  EXPECT_EQ(ListNames(new_ + "\\system\\ghosts"), std::vector<std::string>{});

  result = Run({"history"});
  EXPECT_NE(result.out.find("3 ghosts  undone\r\n"), std::string::npos) << result.out;
}

// Ghost names that Linux makes and Windows does not give back exactly, seen through Wine: a colon,
// and a byte that is no UTF-8. Each is told and never moved; the journal names only the ghost that
// moved, and the undo puts it back.
TEST_F(CliExeTest, NeverMovesAGhostWhoseNameCannotBeKept) {
  std::string root = KORVANE_LINUX_NAMES;
  std::replace(root.begin(), root.end(), '/', '\\');
  if (!std::filesystem::exists(PathOf(root))) GTEST_SKIP() << "made by the fixture linux_names";
  const std::string oldRoot = root + "\\torvel-1.8", newRoot = root + "\\torvel-1.9";
  const std::string ghosts = oldRoot + "\\ghosts";
  const std::string colon = "a:b.grec", notUtf8 = "bad\xEF\xBF\xBD.boo_01";
  const std::vector<std::string> before = FoundNames(ghosts);
  ASSERT_EQ(before, (std::vector<std::string>{colon, notUtf8, "plain.grec"}));
  const std::string problem = "  problem: its name cannot be kept exactly: never moved\r\n";

  CliResult result = Run({"convert", "--dry-run", "--from", oldRoot, "--to", newRoot});
  EXPECT_EQ(result.status, 1u) << result.err;
  for (const std::string& name : {colon, notUtf8}) {
    const std::size_t kept = result.out.find("keep \"" + ghosts + "\\" + name + "\" -> \"");
    ASSERT_NE(kept, std::string::npos) << result.out;
    const std::size_t next = result.out.find("\r\n", kept) + 2;
    EXPECT_EQ(result.out.compare(next, problem.size(), problem), 0) << result.out;
  }
  EXPECT_NE(result.out.find("move \"" + ghosts + "\\plain.grec\""), std::string::npos)
      << result.out;

  result = Run({"convert", "--yes", "--from", oldRoot, "--to", newRoot});
  EXPECT_EQ(result.status, 1u) << result.err;
  EXPECT_EQ(FoundNames(ghosts), (std::vector<std::string>{colon, notUtf8}));
  EXPECT_EQ(ListNames(newRoot + "\\system\\ghosts").size(), 1u);
  const std::vector<std::string> state = ListNames(dir_ / "local/Ombrel/Korvane");
  ASSERT_FALSE(state.empty());
  const std::string journal = ReadBytes(dir_ / ("local/Ombrel/Korvane/" + state[0]));
  EXPECT_NE(journal.find("plain"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("a:b"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("bad\xEF\xBF\xBD"), std::string::npos) << journal;

  result = Run({"undo", "--yes"});
  EXPECT_EQ(result.status, 0u) << result.err << result.out;
  EXPECT_NE(result.out.find("Back: 1 of 1 ghosts of the run "), std::string::npos) << result.out;
  EXPECT_EQ(FoundNames(ghosts), before);
  EXPECT_EQ(ReadBytes(ghosts + "\\plain.grec"), "plain 1\r\n");
}

// The console outlives the program: once it ends, the console has the code pages it had before, so
// that what the user types next shows as it did.
TEST_F(CliExeTest, GivesTheConsoleBackItsCodePages) {
  if (GetConsoleOutputCP() == 0 && !AllocConsole()) GTEST_SKIP() << "no console to share";
  ASSERT_TRUE(SetConsoleOutputCP(437));
  ASSERT_TRUE(SetConsoleCP(850));
  // Started in this console, as from a prompt.
  const CliResult result = Run({"check", "--from", old_, "--to", new_}, 0);
  EXPECT_EQ(result.status, 0u) << result.err;
  EXPECT_EQ(GetConsoleOutputCP(), 437u);
  EXPECT_EQ(GetConsoleCP(), 850u);
}

}  // namespace
}  // namespace korvane::test
