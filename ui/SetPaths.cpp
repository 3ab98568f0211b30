#include "ui/SetPaths.h"

#include "ui/AskForFolders.h"

namespace korvane {

void OnSetPaths(Converter& converter, FileSystem& fs, MessageBoxes& boxes, FolderDialog& dialog) {
  ConverterState& state = converter.state;
  dialog.m_strFrom = state.oldRoot;
  dialog.m_strTo = state.newRoot;
  if (AskForFolders(dialog, fs, boxes)) {
    state.oldRoot = dialog.m_strFrom;
    state.newRoot = dialog.m_strTo;
    converter.ReportOldGhosts();
  }
  state.ScrollToEnd();
}

}  // namespace korvane
