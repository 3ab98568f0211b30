#pragma once

#include "platform/FileSystem.h"
#include "ports/SettingsStore.h"
#include "ports/UserInterface.h"
#include "ui/Converter.h"
#include "ui/FolderDialog.h"

namespace korvane {

// The main window takes the pair its roots hold, one that passed the checks (when it opens, and
// after Set Paths): stores it, then reports its old ghosts with a census.
void TakeFolders(Converter& converter, SettingsStore& settings);

// The main window's Set Paths command: the dialog opens with the current roots; a pair that
// passes the checks becomes the roots and is taken; a cancel keeps the roots. The console scrolls
// to its end whatever happened.
void OnSetPaths(Converter& converter, FileSystem& fs, SettingsStore& settings, MessageBoxes& boxes,
                FolderDialog& dialog);

}  // namespace korvane
