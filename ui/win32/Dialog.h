#pragma once

#include <windows.h>

#include <string>

namespace korvane {

// A modal dialog built from a template of the program's resources. Subclasses answer the
// messages they handle; every other one goes to the system's dialog handling.
class Dialog {
 public:
  explicit Dialog(int templateId) : templateId_(templateId) {}
  virtual ~Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Shows the dialog until it ends; the code it ended with (IDOK, IDCANCEL).
  INT_PTR RunModal(HWND owner);
  HWND Window() const { return window_; }

 protected:
  // After the controls are made. TRUE lets the system give the focus to the first tab stop.
  virtual BOOL OnInitDialog() { return TRUE; }
  // A command from a control or a key: IDOK for Enter, IDCANCEL for Escape and the close box.
  virtual void OnCommand(int id);
  // Any other message; true when handled, with the result in `result`.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);

  HWND Item(int id) const { return GetDlgItem(window_, id); }

 private:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  int templateId_;
  HWND window_ = nullptr;
};

// The text of a control, as UTF-8.
std::string ItemText(HWND control);
// Replaces the text of a control.
void SetItemText(HWND control, const std::string& text);

}  // namespace korvane
