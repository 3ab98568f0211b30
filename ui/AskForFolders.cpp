/*
 * Repeats the modal dialog until CheckFolders passes an accepted pair, or the dialog ends in
 * another way.
 */
#include "ui/AskForFolders.h"

#include "ui/Folders.h"

namespace korvane {

bool AskForFolders(FolderDialog& dialog, FileSystem& fs, MessageBoxes& boxes) {
  while (dialog.DoModal() == FolderDialog::Result::kAccepted) {
    if (CheckFolders(fs, boxes, dialog.m_strFrom, dialog.m_strTo)) return true;
  }
  return false;
}

}  // namespace korvane
