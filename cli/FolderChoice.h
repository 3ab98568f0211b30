#pragma once

#include "cli/Options.h"
#include "folders/Folders.h"
#include "ports/SettingsStore.h"

namespace korvane::cli {

// The pair a command works on: the stored one, with --from and --to taking the place of either
// root.
FolderPair ChooseFolders(SettingsStore& settings, const Options& options);

}  // namespace korvane::cli
