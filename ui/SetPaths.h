#pragma once

#include "platform/FileSystem.h"
#include "ports/UserInterface.h"
#include "ui/Converter.h"
#include "ui/FolderDialog.h"

namespace korvane {

// The main window's Set Paths command: the dialog opens with the current roots; a pair that
// passes the checks becomes the roots and is reported by a new census; a cancel keeps the roots.
// The console scrolls to its end whatever happened.
void OnSetPaths(Converter& converter, FileSystem& fs, MessageBoxes& boxes, FolderDialog& dialog);

}  // namespace korvane
