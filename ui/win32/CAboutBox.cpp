/*
 * Ends the dialog with IDOK on a mouse button's release; other messages stay unhandled.
 */
#include "ui/win32/CAboutBox.h"

namespace korvane {

bool CAboutBox::OnMessage(UINT message, WPARAM, LPARAM, INT_PTR& result) {
  if (message != WM_LBUTTONUP && message != WM_RBUTTONUP) return false;
  EndDialog(Window(), IDOK);
  result = 0;
  return true;
}

}  // namespace korvane
