#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/WideText.h"
#include "res/resource.h"
#include "tests/support/GhostChecks.h"
#include "tests/support/GhostInstallation.h"
#include "tests/support/TempDir.h"
#include "tests/support/TreeSnapshot.h"
#include "tests/win32/WindowDriver.h"
#include "ui/win32/ApplicationName.h"
#include "ui/win32/CConverterApp.h"
#include "ui/win32/RegistrySettingsStore.h"

namespace korvane::test {
namespace {

const std::string kQuestion =
    "Are you sure you want to convert ghosts ?\r\n\r\nYou should back up your old ghosts before.";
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

// What a preview says a run would move: the ghosts of each pass, in the run's order.
std::string PlannedTotals(int ralGrec, int ralBoo, int sibGrec, int sibBoo) {
  return "Number of Ral .Grec to rename, edit and move : " + std::to_string(ralGrec) +
         "\r\nNumber of Ral .boo_01 to rename and move : " + std::to_string(ralBoo) +
         "\r\nNumber of Sib .Grec to rename, edit and move : " + std::to_string(sibGrec) +
         "\r\nNumber of Sib .boo_01 to rename and move : " + std::to_string(sibBoo) + "\r\n";
}

// The real application on this thread, driven like a user from another one, on real folders and
// the real registry (this test program's own branch, emptied before and after).
class ApplicationTest : public testing::Test {
 protected:
  ApplicationTest() : driver_(GetCurrentThreadId()) {
    RegDeleteTreeW(HKEY_CURRENT_USER, settings_.Branch().c_str());
    WriteBytes(dir_ / "old/ghosts/bigmap01.grec", "bigmap01 2 17\r\n");
    WriteBytes(dir_ / "old/ghosts/bigmap01.boo_01", "boo");
    WriteBytes(dir_ / "old/ghosts_sib/map02.grec", "map02 3\n");
    WriteBytes(dir_ / "new/system/readme.txt", "");
    WriteBytes(dir_ / "bare/readme.txt", "");
  }
  ~ApplicationTest() override { RegDeleteTreeW(HKEY_CURRENT_USER, settings_.Branch().c_str()); }

  // Runs the application until it ends while `user` drives it; whatever the user leaves open is
  // closed, so a failure cannot hang the test.
  template <typename User>
  void Run(User user) {
    std::thread driving([&] {
      user();
      driver_.CloseAll();
    });
    CConverterApp app;
    app.InitInstance();
    ended_ = true;
    driving.join();
  }

  // Whether the application ends by itself within a few seconds.
  bool Ends() const {
    for (int wait = 0; wait < 500 && !ended_; ++wait) Sleep(10);
    return ended_;
  }

  std::string Census(const std::string& old) {
    return "Init ...\r\nNumber of Old Ral Ghosts : 1 at " + old +
           "\r\nNumber of Old SIB Ghosts : 1 at " + old +
           "\r\n\r\nOK ... Waiting for user ...\r\n\r\n";
  }

  TempDir dir_;
  RegistrySettingsStore settings_;
  WindowDriver driver_;
  std::atomic<bool> ended_ = false;
  const std::wstring caption_ = ApplicationName();
};

TEST_F(ApplicationTest, AsksForTheFoldersThenConvertsAndShowsTheAboutBox) {
  const std::string old = dir_ / "old", neu = dir_ / "new", bare = dir_ / "bare";
  settings_.Write("Paths", "OldTorvel", bare);
  settings_.Write("Paths", "NewTorvel", neu);
  const std::string destination = neu + "\\system\\ghosts\\";
  std::string console;

  Run([&] {
    // The stored pair, with Set in focus: Enter would accept it as it is.
    HWND paths = driver_.WaitForDialog(L"Set Torvels Paths");
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(WindowDriver::Text(paths, IDC_FROM), bare);
    EXPECT_EQ(WindowDriver::Text(paths, IDC_TO), neu);
    EXPECT_EQ(driver_.Focus(), GetDlgItem(paths, IDC_SET));
    WindowDriver::Click(paths, IDC_SET);
    EXPECT_EQ(driver_.AnswerMessageBox(caption_, IDOK),
              "Can't find valid Torvel 1.8 Mod at " + bare);

    // Shown again with the entries as the user left them.
    paths = driver_.WaitForDialog(L"Set Torvels Paths");
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(WindowDriver::Text(paths, IDC_FROM), bare);
    WindowDriver::Type(paths, IDC_FROM, "");
    WindowDriver::Click(paths, IDC_SET);
    EXPECT_EQ(driver_.AnswerMessageBox(caption_, IDOK), "The two paths must be set");
    EXPECT_TRUE(IsWindowVisible(paths));
    WindowDriver::Type(paths, IDC_FROM, old);
    WindowDriver::Click(paths, IDC_SET);

    // The main window opens with the census, and stored the pair.
    const HWND main = driver_.WaitForDialog(L"Korvane");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(WindowDriver::Text(main, IDC_CONSOLE), Census(old));
    EXPECT_EQ(settings_.Read("Paths", "OldTorvel"), old);
    EXPECT_EQ(settings_.Read("Paths", "NewTorvel"), neu);

    WindowDriver::Click(main, IDOK);
    EXPECT_EQ(driver_.AnswerMessageBox(caption_, IDOK, main), kQuestion);
    EXPECT_EQ(driver_.AnswerMessageBox(caption_, IDOK, main),
              GrecTotal("Ral", 1) + GrecTotal("Sib", 1) + "\r\n\r\n" + kAdvice);
    console = WindowDriver::Text(main, IDC_CONSOLE);

    // The About entry of the system menu, twice, one box at a time.
    const HMENU menu = GetSystemMenu(main, FALSE);
    const int about = GetMenuItemCount(menu) - 3;
    EXPECT_EQ(GetMenuItemID(menu, about), static_cast<UINT>(IDM_ABOUTBOX));
    wchar_t entry[64] = {};
    GetMenuStringW(menu, about, entry, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(entry), L"&About Korvane...");
    for (const UINT button : {WM_LBUTTONUP, WM_RBUTTONUP}) {
      PostMessageW(main, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
      const HWND about = driver_.WaitForDialog(L"About Korvane");
      ASSERT_NE(about, nullptr);
      PostMessageW(about, button, 0, MAKELPARAM(10, 10));
      EXPECT_TRUE(driver_.WaitUntilGone(about));
    }

    // Set Paths cancelled: nothing changes.
    WindowDriver::Click(main, IDC_SETPATHS);
    const HWND again = driver_.WaitForDialog(L"Set Torvels Paths");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(WindowDriver::Text(again, IDC_FROM), old);
    PostMessageW(again, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(driver_.WaitUntilGone(again));
    EXPECT_EQ(WindowDriver::Text(main, IDC_CONSOLE), console);
    PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(driver_.WaitUntilGone(main));
  });

  EXPECT_EQ(console, Census(old) +
                         "OK : \"bigmap01\" Renamed to \"bigmap01_tv_ral\" And moved to \"" +
                         destination + "\"\r\n" + GrecTotal("Ral", 1) + BooTotal("Ral", 1) +
                         "\r\n\r\n" + "OK : \"map02\" Renamed to \"map02_tv_sib\" And moved to \"" +
                         destination + "\"\r\n" + GrecTotal("Sib", 1) + BooTotal("Sib", 0) +
                         "\r\n\r\nOK ... Waiting for user ...\r\n\r\n");
  EXPECT_EQ(ListNames(neu + "\\system\\ghosts"),
            (std::vector<std::string>{"bigmap01_tv_ral.grec", "bigmaptv_ral_01.boo_01",
                                      "map02_tv_sib.grec"}));
  EXPECT_EQ(ReadBytes(destination + "bigmap01_tv_ral.grec"), "bigmaptv_ral_01 2 17\r\n");
  EXPECT_EQ(ReadBytes(destination + "map02_tv_sib.grec"), "maptv_sib_02 3\r\n");
  EXPECT_EQ(ListNames(old + "\\ghosts"), std::vector<std::string>{});
}

// Where a window's centre is, in screen pixels.
POINT CentreOf(const RECT& rect) {
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Whether the window's centre is on that of `around`, give or take the pixel of an odd size.
testing::AssertionResult CentredOn(HWND window, const RECT& around) {
  RECT rect;
  GetWindowRect(window, &rect);
  const POINT centre = CentreOf(rect), expected = CentreOf(around);
  if (std::abs(centre.x - expected.x) <= 1 && std::abs(centre.y - expected.y) <= 1)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "centred at " << centre.x << "," << centre.y
                                     << " instead of " << expected.x << "," << expected.y;
}

RECT WorkArea(HWND window) {
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &screen);
  return screen.rcWork;
}

RECT WindowRect(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return rect;
}

TEST_F(ApplicationTest, SetPathsIsModalOverTheMainWindowAndDialogsOpenCentred) {
  const std::string old = dir_ / "old", neu = dir_ / "new";
  Run([&] {
    // The first dialog has no owner: it opens in the middle of the screen.
    const HWND start = driver_.WaitForDialog(L"Set Torvels Paths");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(GetWindow(start, GW_OWNER), nullptr);
    EXPECT_TRUE(CentredOn(start, WorkArea(start)));
    WindowDriver::Type(start, IDC_FROM, old);
    WindowDriver::Type(start, IDC_TO, neu);
    WindowDriver::Click(start, IDC_SET);
    const HWND main = driver_.WaitForDialog(L"Korvane");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(CentredOn(main, WorkArea(main)));

    // Set Paths from the main window: owned by it, over its middle, and the main window takes no
    // input until it closes.
    WindowDriver::Click(main, IDC_SETPATHS);
    const HWND paths = driver_.WaitForDialog(L"Set Torvels Paths");
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(GetWindow(paths, GW_OWNER), main);
    EXPECT_FALSE(IsWindowEnabled(main));
    EXPECT_TRUE(CentredOn(paths, WindowRect(main)));
    PostMessageW(paths, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(driver_.WaitUntilGone(paths));
    EXPECT_TRUE(IsWindowEnabled(main));

    // Moved, the main window takes its dialogs along.
    SetWindowPos(main, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PostMessageW(main, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    const HWND about = driver_.WaitForDialog(L"About Korvane");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(GetWindow(about, GW_OWNER), main);
    EXPECT_FALSE(IsWindowEnabled(main));
    EXPECT_TRUE(CentredOn(about, WindowRect(main)));
    PostMessageW(about, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(driver_.WaitUntilGone(about));
    PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(driver_.WaitUntilGone(main));
  });
}

TEST_F(ApplicationTest, CancellingAtStartEndsAndStoresNothing) {
  bool ended = false;
  Run([&] {
    const HWND paths = driver_.WaitForDialog(L"Set Torvels Paths");
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(WindowDriver::Text(paths, IDC_FROM), "");
    EXPECT_EQ(WindowDriver::Text(paths, IDC_TO), "");
    PostMessageW(paths, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(driver_.WaitUntilGone(paths));
    ended = Ends();
  });
  EXPECT_TRUE(ended);
  EXPECT_EQ(settings_.Read("Paths", "OldTorvel"), "");
  EXPECT_EQ(settings_.Read("Paths", "NewTorvel"), "");
}

// Whether the system menu's Undo entry is greyed once the user opens the menu.
bool UndoGreyed(HWND main) {
  const HMENU menu = GetSystemMenu(main, FALSE);
  SendMessageW(main, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
  return (GetMenuState(menu, IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

TEST_F(ApplicationTest, PreviewChangesNothingAndUndoPutsTheConversionBack) {
  const std::string old = dir_ / "old", neu = dir_ / "new";
  settings_.Write("Paths", "OldTorvel", old);
  settings_.Write("Paths", "NewTorvel", neu);
  const std::string destination = neu + "\\system\\ghosts\\";
  WriteBytes(destination + "map02_tv_sib.grec", "taken");
  // Time for the clock to move on past the times the folders were given here, so that a folder or
  // file the preview touched would show it.
  Sleep(2000);
  SetFileAttributesW(Wide(dir_ / "old/ghosts/bigmap01.boo_01").c_str(), FILE_ATTRIBUTE_READONLY);
  const Tree before = Snapshot(dir_.Path(), true);
  const Tree bytes = Snapshot(dir_.Path(), false);

  Run([&] {
    // The stored pair, accepted as it is.
    const HWND paths = driver_.WaitForDialog(L"Set Torvels Paths");
    ASSERT_NE(paths, nullptr);
    WindowDriver::Click(paths, IDC_SET);
    const HWND main = driver_.WaitForDialog(L"Korvane");
    ASSERT_NE(main, nullptr);
    const HMENU menu = GetSystemMenu(main, FALSE);
    const int preview = GetMenuItemCount(menu) - 2;
    wchar_t entry[64] = {};
    EXPECT_EQ(GetMenuItemID(menu, preview), static_cast<UINT>(IDM_PREVIEW));
    GetMenuStringW(menu, preview, entry, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(entry), L"&Preview the conversion");
    EXPECT_EQ(GetMenuItemID(menu, preview + 1), static_cast<UINT>(IDM_UNDO));
    GetMenuStringW(menu, preview + 1, entry, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(entry), L"&Undo the last conversion...");
    EXPECT_TRUE(UndoGreyed(main));

    // The preview: the plan in the console, a box that says nothing changed and gives no advice
    // to delete anything, and nothing changed.
    PostMessageW(main, WM_SYSCOMMAND, IDM_PREVIEW, 0);
    EXPECT_EQ(driver_.AnswerMessageBox(caption_, IDOK, main),
              "Preview only: no file was changed.\r\n\r\nThe conversion would:\r\n" +
                  PlannedTotals(1, 1, 0, 0) + "\r\nProblems found : 1\r\n\"" + old +
                  "\\ghosts_sib\\map02.grec\": destination taken");
    const std::string console = WindowDriver::Text(main, IDC_CONSOLE);
    EXPECT_EQ(console.rfind(Census(old) + "Preview of the conversion (no file is changed) ...\r\n" +
                                "move \"" + old + "\\ghosts\\bigmap01.grec\" -> \"" + destination +
                                "bigmap01_tv_ral.grec\"\r\n",
                            0),
              0u)
        << console;
    EXPECT_NE(console.find("keep \"" + old + "\\ghosts_sib\\map02.grec\" -> \"" + destination +
                           "map02_tv_sib.grec\"\r\n  first word \"map02\" -> \"maptv_sib_02\"\r\n" +
                           "  problem: destination taken\r\n" + PlannedTotals(1, 1, 0, 0) +
                           "\r\n\r\nOK ... Waiting for user ...\r\n\r\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(Snapshot(dir_.Path(), true), before);

    // A conversion, then its undo.
    WindowDriver::Click(main, IDOK);
    EXPECT_EQ(driver_.AnswerMessageBox(caption_, IDOK, main), kQuestion);
    driver_.AnswerMessageBox(caption_, IDOK, main);
    EXPECT_TRUE(driver_.WaitUntilIdle(main));
    EXPECT_FALSE(UndoGreyed(main));
    PostMessageW(main, WM_SYSCOMMAND, IDM_UNDO, 0);
    const std::string question = driver_.AnswerMessageBox(caption_, IDYES, main);
    const std::string asks = "Are you sure you want to undo the conversion of ";
    const std::string names = " ?\r\n\r\nIts 2 ghosts go back into " + old + ".";
    EXPECT_EQ(question.rfind(asks, 0), 0u) << question;
    EXPECT_EQ(question.size(),
              asks.size() + std::string("2026-12-16 04:15:00").size() + names.size())
        << question;
    EXPECT_TRUE(question.ends_with(names)) << question;
    EXPECT_EQ(driver_.AnswerMessageBox(caption_, IDOK, main),
              "Number of ghosts back : 2\t\r\nNumber of ghosts left alone : 0\t");
    const std::string undone = WindowDriver::Text(main, IDC_CONSOLE);
    EXPECT_NE(undone.find("restored \"" + destination + "bigmap01_tv_ral.grec\" -> \"" + old +
                          "\\ghosts\\bigmap01.grec\"\r\n\r\n" + Census(old)),
              std::string::npos)
        << undone;
    EXPECT_TRUE(UndoGreyed(main));
    PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(driver_.WaitUntilGone(main));
  });

  EXPECT_EQ(Snapshot(dir_.Path(), false), bytes);
}

// The ghosts of the installation made before the long conversion's test.
constexpr int kGhosts = 60000;

// The ghosts done of the run the window's caption counts; -1 when it counts none.
long long GhostsDone(HWND main) {
  std::smatch count;
  const std::string caption = WindowDriver::Text(main);
  if (!std::regex_match(
          caption, count,
          std::regex("Korvane - ([0-9]+) of " + std::to_string(kGhosts) + " ghosts done")))
    return -1;
  return std::stoll(count[1]);
}

// Waits until the window's caption counts more ghosts done than `than`.
long long WaitForMoreDone(HWND main, long long than) {
  for (int wait = 0; wait < 6000 && GhostsDone(main) <= than; ++wait) Sleep(10);
  EXPECT_GT(GhostsDone(main), than) << WindowDriver::Text(main);
  return GhostsDone(main);
}

// The pop-up menu shown on the desktop, if any.
HWND ShownMenu() {
  const HWND menu = FindWindowW(L"#32768", nullptr);
  return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
}

// The old files of an installation, as they are: the ghosts of the long conversion are made
// before its test, outside Wine.
std::vector<OldFile> OldFiles(const std::string& oldRoot) {
  std::vector<OldFile> files;
  for (const GhostSet* set : {&kRalSet, &kSibSet})
    for (const std::string& name : ListNames(oldRoot + "\\" + set->folder))
      files.push_back({*set, name, ReadBytes(oldRoot + "\\" + set->folder + "\\" + name)});
  return files;
}

TEST_F(ApplicationTest, ALongConversionAnswersCountsAndStopsWhenClosed) {
  std::string many = KORVANE_MANY_GHOSTS;
  std::replace(many.begin(), many.end(), '/', '\\');
  const GhostInstallation installation =
      Plan(OldFiles(many + "\\old"), many + "\\old", many + "\\new");
  ASSERT_EQ(installation.ghosts.size(), static_cast<std::size_t>(kGhosts));
  settings_.Write("Paths", "OldTorvel", installation.oldRoot);
  settings_.Write("Paths", "NewTorvel", installation.newRoot);
  const std::string question =
      "A conversion is running.\r\n\r\nStop it after its current batch ? Every ghost stays "
      "whole: those not moved yet stay in the old folders.";
  std::string summary;

  Run([&] {
    const HWND paths = driver_.WaitForDialog(L"Set Torvels Paths");
    ASSERT_NE(paths, nullptr);
    WindowDriver::Click(paths, IDC_SET);
    const HWND main = driver_.WaitForDialog(L"Korvane");
    ASSERT_NE(main, nullptr);
    WindowDriver::Click(main, IDOK);
    EXPECT_EQ(driver_.AnswerMessageBox(caption_, IDOK, main), kQuestion);
    long long done = WaitForMoreDone(main, 0);

    // The system menu opens at once, Preview and Undo greyed while the run holds the converter.
    const auto asked = std::chrono::steady_clock::now();
    PostMessageW(main, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    for (int wait = 0; wait < 2000 && ShownMenu() == nullptr; ++wait) Sleep(5);
    const HWND menu = ShownMenu();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    ASSERT_NE(menu, nullptr);
    const HMENU entries = GetSystemMenu(main, FALSE);
    EXPECT_TRUE(GetMenuState(entries, IDM_PREVIEW, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(entries, IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED);
    PostMessageW(main, WM_CANCELMODE, 0, 0);
    EXPECT_TRUE(driver_.WaitUntilGone(menu));

    // Closed, it asks; No lets the run go on, Yes (after Escape) stops it after its batch.
    done = WaitForMoreDone(main, done);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, IDOK)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, IDC_SETPATHS)));
    PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(driver_.AnswerMessageBox(caption_, IDNO, main), question);
    done = WaitForMoreDone(main, done);
    PostMessageW(main, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(driver_.AnswerMessageBox(caption_, IDYES, main), question);
    summary = driver_.AnswerMessageBox(caption_, IDOK, main);
    EXPECT_TRUE(driver_.WaitUntilGone(main));
  });

  EXPECT_NE(summary.find("\r\n\r\nThe run stopped after its batch, as asked: the ghosts not "
                         "moved are still in the old folders.\r\nThere was/were error(s). Check "
                         "console for informations.\t"),
            std::string::npos)
      << summary;
  // Stopped between two batches: every ghost whole at exactly one of its places, some of each.
  const std::size_t moved = ListNames(installation.newRoot + "\\system\\ghosts").size();
  EXPECT_GT(moved, 0u);
  EXPECT_LT(moved, static_cast<std::size_t>(kGhosts));
  EXPECT_EQ(GhostProblems(installation, Whole::kOnePlace), std::vector<std::string>{});
  EXPECT_EQ(StrayEntries(installation), std::vector<std::string>{});
}

}  // namespace
}  // namespace korvane::test
