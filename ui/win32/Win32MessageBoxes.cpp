/*
 * Shows UTF-8 texts as modal system boxes, all through Show, which blocks until the user answers.
 */
#include "ui/win32/Win32MessageBoxes.h"

#include "platform/win32/WideText.h"
#include "ui/win32/ApplicationName.h"

namespace korvane {

int Win32MessageBoxes::Show(const std::string& text, UINT type) {
  return MessageBoxW(owner_, Wide(text).c_str(), ApplicationName().c_str(), type);
}

bool Win32MessageBoxes::Confirm(const std::string& text) {
  // Escape and the close box give IDCANCEL, hence false.
  return Show(text, MB_ICONWARNING | MB_OKCANCEL) == IDOK;
}

bool Win32MessageBoxes::Ask(const std::string& text) {
  // A Yes/No box has no cancel, so Escape does not answer it.
  return Show(text, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

void Win32MessageBoxes::Inform(const std::string& text) { Show(text, MB_ICONINFORMATION); }

void Win32MessageBoxes::Warn(const std::string& text) { Show(text, MB_ICONWARNING); }

}  // namespace korvane
