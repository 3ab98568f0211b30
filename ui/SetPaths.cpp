/*
 * Carries a pair of folders from the dialog into the converter's state, and from there into the
 * stored settings.
 */
#include "ui/SetPaths.h"

#include "ui/AskForFolders.h"
#include "ui/Folders.h"

namespace korvane {

void TakeFolders(Converter& converter, SettingsStore& settings) {
  SaveFolders(settings, converter.state.oldRoot, converter.state.newRoot);
  converter.ReportOldGhosts();
}

void OnSetPaths(Converter& converter, FileSystem& fs, SettingsStore& settings, MessageBoxes& boxes,
                FolderDialog& dialog) {
  ConverterState& state = converter.state;
  dialog.m_strFrom = state.oldRoot;
  dialog.m_strTo = state.newRoot;
  if (AskForFolders(dialog, fs, boxes)) {
    // Both roots must be set before TakeFolders runs, because it saves what the state holds, not
    // the dialog's fields.
    state.oldRoot = dialog.m_strFrom;
    state.newRoot = dialog.m_strTo;
    TakeFolders(converter, settings);
  }
  state.ScrollToEnd();
}

}  // namespace korvane
