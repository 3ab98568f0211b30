/*
 * Ties a window made from a resource template to its Dialog object. RunModal passes the object as
 * the creation parameter, Procedure stores it in the window at WM_INITDIALOG, and later messages
 * find it there: button clicks go to OnCommand, the rest to OnMessage. The object must outlive its
 * window.
 */
#include "ui/win32/Dialog.h"

#include <algorithm>

#include "platform/win32/WideText.h"

namespace korvane {

namespace {
// Opens a dialog centred on its owner, or on the screen when it has none (or the owner is out of
// sight), and inside the work area of the owner's screen.
void CenterOnOwner(HWND window) {
  const HWND owner = GetWindow(window, GW_OWNER);
  const bool aroundOwner = owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner);
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  if (!GetMonitorInfoW(MonitorFromWindow(aroundOwner ? owner : window, MONITOR_DEFAULTTOPRIMARY),
                       &screen))
    return;
  RECT around = screen.rcWork;
  if (aroundOwner) GetWindowRect(owner, &around);
  RECT rect;
  GetWindowRect(window, &rect);
  const LONG width = rect.right - rect.left;
  const LONG height = rect.bottom - rect.top;
  const RECT& work = screen.rcWork;
  // With a work area from 0 to 1920, an owner from 1700 to 1900 and a width of 400, centring gives
  // 1600 and the right edge limits it to 1520. The left limit is applied last, so a dialog wider
  // than the screen keeps its left edge in view.
  const LONG x = std::max(
      work.left,
      std::min(around.left + (around.right - around.left - width) / 2, work.right - width));
  const LONG y = std::max(work.top, std::min(around.top + (around.bottom - around.top - height) / 2,
                                             work.bottom - height));
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
}  // namespace

INT_PTR Dialog::RunModal(HWND owner) {
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), owner,
                         &Dialog::Procedure, reinterpret_cast<LPARAM>(this));
}

void Dialog::OnCommand(int id) {
  if (id == IDOK || id == IDCANCEL) EndDialog(window_, id);
}

bool Dialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

INT_PTR CALLBACK Dialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<Dialog*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    dialog->window_ = window;
    CenterOnOwner(window);
    return dialog->OnInitDialog();
  }
  auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
  // Some messages, WM_SETFONT among them, arrive before WM_INITDIALOG has stored the object.
  if (dialog == nullptr) return FALSE;
  // BN_CLICKED is 0, so the IDOK and IDCANCEL that Enter and Escape send pass this test too.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    dialog->OnCommand(LOWORD(wParam));
    return TRUE;
  }
  INT_PTR result = FALSE;
  if (!dialog->OnMessage(message, wParam, lParam, result)) return FALSE;
  // The few messages whose answer is the procedure's own result rather than DWLP_MSGRESULT.
  if (message == WM_QUERYDRAGICON || message == WM_CTLCOLORSTATIC) return result;
  SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
  return TRUE;
}

std::string ItemText(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  // The reported length may exceed the real one, so the text is cut to the count actually copied.
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return Utf8(text);
}

void SetItemText(HWND control, const std::string& text) {
  SetWindowTextW(control, Wide(text).c_str());
}

}  // namespace korvane
