#pragma once

#include "platform/FileSystem.h"
#include "ports/UserInterface.h"
#include "ui/FolderDialog.h"

namespace korvane {

// Shows the dialog as it is filled until the user cancels it or accepts a pair that passes the
// folder checks; a refused pair shows its warning and the dialog again with the user's entries.
// True when a pair passed; it is then in the dialog's fields.
bool AskForFolders(FolderDialog& dialog, FileSystem& fs, MessageBoxes& boxes);

}  // namespace korvane
