#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace korvane::test {

// Drives the dialogs of another thread as a user would, through window messages: finds them by
// caption, reads and types into their controls, presses their buttons and answers message boxes.
// Commands are posted, since one may open a modal loop of its own.
class WindowDriver {
 public:
  explicit WindowDriver(DWORD uiThread) : uiThread_(uiThread) {}

  // The visible top-level dialog of the UI thread with this caption, other than `besides`; waits
  // for it. Null after a timeout.
  HWND WaitForDialog(const std::wstring& caption, HWND besides = nullptr) const;
  // Waits until the window is gone; false after a timeout.
  bool WaitUntilGone(HWND window) const;
  // Waits until the main window's command has ended, its Convert button enabled again; false
  // after a timeout.
  bool WaitUntilIdle(HWND main) const;

  // The text of a control, or of a window when id is 0, as UTF-8.
  static std::string Text(HWND dialog, int id = 0);
  static void Type(HWND dialog, int id, const std::string& text);
  static void Click(HWND dialog, int id);
  // The message box captioned `caption` (other than `besides`, a window of the same caption): its
  // text; answered with the button (IDOK, IDCANCEL).
  std::string AnswerMessageBox(const std::wstring& caption, int button,
                               HWND besides = nullptr) const;
  // The control that has the keyboard focus in the UI thread.
  HWND Focus() const;
  // Ends every dialog of the UI thread, so that a test that failed half-way does not hang.
  void CloseAll() const;

 private:
  std::vector<HWND> Dialogs() const;

  DWORD uiThread_;
};

}  // namespace korvane::test
