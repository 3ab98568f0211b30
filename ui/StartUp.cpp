/*
 * Fills the dialog's two fields from the settings and, once AskForFolders accepts, hands the main
 * window what the fields then hold, not the stored pair.
 */
#include "ui/StartUp.h"

#include "ui/AskForFolders.h"

namespace korvane {

bool StartUp(SettingsStore& settings, FileSystem& fs, MessageBoxes& boxes, FolderDialog& dialog,
             const std::function<void(const FolderPair&)>& runMainWindow) {
  const FolderPair stored = LoadFolders(settings);
  dialog.m_strFrom = stored.oldRoot;
  dialog.m_strTo = stored.newRoot;
  if (!AskForFolders(dialog, fs, boxes)) return false;
  runMainWindow({dialog.m_strFrom, dialog.m_strTo});
  return true;
}

}  // namespace korvane
