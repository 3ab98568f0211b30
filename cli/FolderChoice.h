#pragma once

#include "cli/Options.h"
#include "folders/Folders.h"
#include "ports/SettingsStore.h"

namespace korvane::cli {

// The pair a command works on: the stored one, with --from and --to taking the place of either
// root.
FolderPair ChooseFolders(SettingsStore& settings, const Options& options);

// Whether the pair a command would work on has both roots. When it has not, says so on standard
// error in the folder dialog's words, with the options that give them, so that no folder check
// runs on an empty root.
bool FoldersSet(const Options& options);

}  // namespace korvane::cli
