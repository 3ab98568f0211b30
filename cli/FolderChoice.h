#pragma once

#include <string>

#include "cli/Options.h"
#include "ports/SettingsStore.h"
#include "ui/Folders.h"

namespace korvane::cli {

// A folder given relative to where the command runs is stored and journaled as an absolute path,
// so that a later command run from elsewhere means the same folder. It is made absolute as the
// text reads ("a/../b" is "b"), not through links; one the system cannot resolve stays as given.
std::string AbsoluteFolder(const std::string& folder);

// The pair a command works on: the stored one, with --from and --to taking the place of either
// root.
FolderPair ChooseFolders(SettingsStore& settings, const Options& options);

// Stores the pair, one that passed the folder check, when the user asked to remember it
// (--remember), so that a pair given for one command does not replace the one the window opens
// with.
void RememberIfAsked(SettingsStore& settings, const Options& options, const FolderPair& pair);

// Whether the pair a command would work on has both roots. When it has not, says so on standard
// error in the folder dialog's words, with the options that give them, so that no folder check
// runs on an empty root.
bool FoldersSet(const Options& options);

}  // namespace korvane::cli
