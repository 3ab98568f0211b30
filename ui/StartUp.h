#pragma once

#include <functional>

#include "platform/FileSystem.h"
#include "ports/SettingsStore.h"
#include "ports/UserInterface.h"
#include "ui/FolderDialog.h"
#include "ui/Folders.h"

namespace korvane {

// The program's whole life: asks for the two folders, starting from the stored ones, until they
// pass their checks, then runs the main window with them until it closes. Cancelling the dialog
// ends at once and stores nothing; the main window stores the pair when it opens. True when the
// main window ran.
bool StartUp(SettingsStore& settings, FileSystem& fs, MessageBoxes& boxes, FolderDialog& dialog,
             const std::function<void(const FolderPair&)>& runMainWindow);

}  // namespace korvane
