#pragma once

#include <string>

#include "ports/UserInterface.h"
#include "ui/FolderDialog.h"

namespace korvane {

// The folder settings dialog's buttons, the same for every front end: Set accepts two non-empty
// fields or warns and stays open; Browse puts the picked folder in its field and keeps what was
// typed in the other. A front end draws the dialog and gives the edits, the folder browser and
// the end of the dialog.
class SetPathsDialog : public FolderDialog {
 public:
  void OnSet();
  void OnBrowseFrom();
  void OnBrowseTo();

 protected:
  // Moves the edits' texts into the fields (saving) or the fields into the edits.
  virtual void UpdateData(bool saveAndValidate) = 0;
  // The folder the user picks; empty when cancelled.
  virtual std::string BrowseForFolder() = 0;
  // Ends the dialog as accepted.
  virtual void EndAccepted() = 0;
  // The dialog's message boxes, over the dialog.
  virtual MessageBoxes& Boxes() = 0;

 private:
  void Browse(std::string& field);
};

}  // namespace korvane
