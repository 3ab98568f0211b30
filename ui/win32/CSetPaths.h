#pragma once

#include <string>

#include "ui/SetPathsDialog.h"
#include "ui/win32/Dialog.h"
#include "ui/win32/Win32MessageBoxes.h"

namespace korvane {

// The folder settings dialog (template 129): the old root (From) and the new root (To), typed or
// picked with the shell's folder browser. Modal over its owner, which it disables while open; the
// one at start-up has none.
class CSetPaths : public Dialog, public SetPathsDialog {
 public:
  explicit CSetPaths(HWND owner = nullptr) : Dialog(129), owner_(owner) {}

  // Loads the fields into the edits and shows the dialog until Set or a cancel.
  Result DoModal() override;

 protected:
  BOOL OnInitDialog() override;
  void OnCommand(int id) override;
  void UpdateData(bool saveAndValidate) override;
  // The shell's folder browser.
  std::string BrowseForFolder() override;
  void EndAccepted() override;
  MessageBoxes& Boxes() override { return boxes_; }

 private:
  HWND owner_;
  Win32MessageBoxes boxes_;
};

}  // namespace korvane
