/*
 * Finds and works the visible dialogs of one UI thread for a test that runs on another thread.
 * WaitForDialog and CloseAll start from Dialogs, which lists those windows afresh at each call,
 * and the waits look again every 10 ms for up to 20 seconds. Text is read and set with sent
 * messages, which block until the window's thread has handled them, while button commands are
 * posted and return at once.
 */
#include "tests/win32/WindowDriver.h"

#include <chrono>
#include <thread>

#include "platform/win32/WideText.h"

namespace korvane::test {
namespace {

constexpr auto kTimeout = std::chrono::seconds(20);
constexpr auto kPoll = std::chrono::milliseconds(10);

// WM_GETTEXTLENGTH leaves out the terminating null but WM_GETTEXT needs room for it: for "Abc" the
// buffer is 4 characters, 3 are reported copied, and the resize drops the null.
std::wstring WindowText(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

}  // namespace

std::vector<HWND> WindowDriver::Dialogs() const {
  std::vector<HWND> windows;
  EnumThreadWindows(
      uiThread_,
      [](HWND window, LPARAM list) {
        // #32770 is the window class Windows gives to standard dialogs, message boxes included, so
        // both turn up in the list.
        if (IsWindowVisible(window) && ClassOf(window) == L"#32770")
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

HWND WindowDriver::WaitForDialog(const std::wstring& caption, HWND besides) const {
  for (auto start = std::chrono::steady_clock::now();
       std::chrono::steady_clock::now() - start < kTimeout; std::this_thread::sleep_for(kPoll))
    for (HWND window : Dialogs())
      if (window != besides && WindowText(window) == caption) return window;
  return nullptr;
}

bool WindowDriver::WaitUntilGone(HWND window) const {
  // A hidden window counts as gone too, since a dialog may be hidden before it is destroyed.
  for (auto start = std::chrono::steady_clock::now();
       std::chrono::steady_clock::now() - start < kTimeout; std::this_thread::sleep_for(kPoll))
    if (!IsWindow(window) || !IsWindowVisible(window)) return true;
  return false;
}

bool WindowDriver::WaitUntilIdle(HWND main) const {
  for (auto start = std::chrono::steady_clock::now();
       std::chrono::steady_clock::now() - start < kTimeout; std::this_thread::sleep_for(kPoll))
    if (IsWindowEnabled(GetDlgItem(main, IDOK))) return true;
  return false;
}

std::string WindowDriver::Text(HWND dialog, int id) {
  return Utf8(WindowText(id == 0 ? dialog : GetDlgItem(dialog, id)));
}

void WindowDriver::Type(HWND dialog, int id, const std::string& text) {
  SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

void WindowDriver::Click(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string WindowDriver::AnswerMessageBox(const std::wstring& caption, int button,
                                           HWND besides) const {
  // The text must be read before the button is posted, because the answer destroys the box and its
  // controls.
  const HWND box = WaitForDialog(caption, besides);
  if (box == nullptr) return "(no message box)";
  // The message is the box's one static control with text; the icon's has none.
  std::wstring message;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    if (ClassOf(child) == L"Static" && WindowText(child).size() > message.size())
      message = WindowText(child);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  // Waiting here keeps the next search for the same caption from finding this box again.
  WaitUntilGone(box);
  return Utf8(message);
}

HWND WindowDriver::Focus() const {
  GUITHREADINFO info{};
  // GetGUIThreadInfo fails unless the structure's size is filled in first.
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(uiThread_, &info) ? info.hwndFocus : nullptr;
}

void WindowDriver::CloseAll() const {
  // Closing one dialog may let its owner's code open another, so the list is taken again each
  // round: 50 rounds of 50 ms, about 2.5 seconds at most.
  for (int round = 0; round < 50; ++round) {
    const std::vector<HWND> open = Dialogs();
    if (open.empty()) return;
    for (HWND window : open) PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace korvane::test
