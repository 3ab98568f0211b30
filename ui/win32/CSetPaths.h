#pragma once

#include <string>

#include "ui/FolderDialog.h"
#include "ui/win32/Dialog.h"
#include "ui/win32/Win32MessageBoxes.h"

namespace korvane {

// The folder settings dialog (template 129): the old root (From) and the new root (To), typed or
// picked with the shell's folder browser.
class CSetPaths : public Dialog, public FolderDialog {
 public:
  CSetPaths() : Dialog(129) {}

  // Loads the fields into the edits and shows the dialog until Set or a cancel.
  Result DoModal() override;

 protected:
  BOOL OnInitDialog() override;
  void OnCommand(int id) override;

 private:
  // Moves the edits' texts into the fields (saving) or the fields into the edits.
  void UpdateData(bool saveAndValidate);
  void OnSet();
  void Browse(std::string& field);
  // The folder the user picks; empty when cancelled.
  std::string BrowseForFolder();

  Win32MessageBoxes boxes_;
};

}  // namespace korvane
