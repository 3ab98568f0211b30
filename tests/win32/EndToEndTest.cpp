/*
 * Runs the built program as a separate process and drives it through its windows, from stored
 * folders to converted files on disk. The test lays out a small pair of installations, stores
 * their paths in the registry, starts the program, answers its dialogs in the order they open,
 * then checks the exit code and the files. The paths must be stored before the process starts, and
 * the files are listed only after the wait for its end.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/WideText.h"
#include "res/resource.h"
#include "tests/support/TempDir.h"
#include "tests/win32/WindowDriver.h"

namespace korvane::test {
namespace {

const wchar_t kBranch[] = L"Software\\Ombrel\\Korvane";

// Korvane.exe itself, started as a user starts it, on a real pair of installations whose folders
// it finds in the registry.
TEST(EndToEnd, KorvaneExeConvertsTheStoredPair) {
  TempDir dir;
  WriteBytes(dir / "torvel-1.8/ghosts/bigmap01.grec", "bigmap01 ghost record\r\nlaps 3\r\n");
  WriteBytes(dir / "torvel-1.8/ghosts/bigmap01.boo_01", "boo");
  WriteBytes(dir / "torvel-1.8/ghosts_sib/keep04.grec", "keep04 ghost record\r\nlaps 2\r\n");
  WriteBytes(dir / "torvel-1.9/system/readme.txt", "");
  const std::string old = dir / "torvel-1.8", neu = dir / "torvel-1.9";
  // Clears values left by an earlier run; if there is no branch the call just fails, which does
  // not matter here.
  RegDeleteTreeW(HKEY_CURRENT_USER, kBranch);
  const std::wstring paths = std::wstring(kBranch) + L"\\Paths";
  for (const auto& [name, value] : {std::pair{L"OldTorvel", old}, std::pair{L"NewTorvel", neu}}) {
    const std::wstring text = Wide(value);
    // The size is in bytes and includes the terminator: a path of 4 characters takes (4 + 1) * 2 =
    // 10.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, paths.c_str(), name, REG_SZ, text.c_str(),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  // CreateProcessW may write to its command line, so this is a modifiable string. The quotes keep
  // a path with spaces in one piece.
  std::wstring command = L"\"" + Wide(KORVANE_EXE) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  WaitForInputIdle(process.hProcess, 20000);
  const WindowDriver driver(process.dwThreadId);

  const HWND setPaths = driver.WaitForDialog(L"Set Torvels Paths");
  // Not fatal, like the checks after it, so a failure still reaches the code that closes the
  // windows and handles.
  EXPECT_NE(setPaths, nullptr);
  if (setPaths != nullptr) {
    EXPECT_EQ(WindowDriver::Text(setPaths, IDC_FROM), old);
    EXPECT_EQ(WindowDriver::Text(setPaths, IDC_TO), neu);
    WindowDriver::Click(setPaths, IDC_SET);
  }
  const HWND main = driver.WaitForDialog(L"Korvane");
  EXPECT_NE(main, nullptr);
  if (main != nullptr) {
    WindowDriver::Click(main, IDOK);
    EXPECT_EQ(driver.AnswerMessageBox(L"Korvane", IDOK, main),
              "Are you sure you want to convert ghosts ?\r\n\r\nYou should back up your old "
              "ghosts before.");
    EXPECT_NE(driver.AnswerMessageBox(L"Korvane", IDOK, main).find("It is now safe to delete"),
              std::string::npos);
    EXPECT_NE(WindowDriver::Text(main, IDC_CONSOLE)
                  .find("Number of Sib .Grec Renamed, Edited "
                        "and Moved : 1"),
              std::string::npos);
  }
  // The main window closes with Escape; whatever a failure left open closes too.
  if (main != nullptr) PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
  driver.CloseAll();
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 0u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  // Ghosts from both old folders end up in one, marked tv_ral if they came from ghosts and tv_sib
  // if from ghosts_sib.
  EXPECT_EQ(ListNames(neu + "\\system\\ghosts"),
            (std::vector<std::string>{"bigmap01_tv_ral.grec", "bigmaptv_ral_01.boo_01",
                                      "keep04_tv_sib.grec"}));
  // The name inside the record changes in another way than the file's: keep04 becomes
  // keeptv_sib_04 here but keep04_tv_sib there.
  EXPECT_EQ(ReadBytes(neu + "\\system\\ghosts\\keep04_tv_sib.grec"),
            "keeptv_sib_04 ghost record\r\nlaps 2\r\n");
  EXPECT_EQ(ListNames(old + "\\ghosts"), std::vector<std::string>{});
  EXPECT_EQ(ListNames(old + "\\ghosts_sib"), std::vector<std::string>{});
  RegDeleteTreeW(HKEY_CURRENT_USER, kBranch);
}

}  // namespace
}  // namespace korvane::test
