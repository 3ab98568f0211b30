#include "cli/FolderChoice.h"

#include <cstdio>

#include "cli/UserSettings.h"

namespace korvane::cli {

FolderPair ChooseFolders(SettingsStore& settings, const Options& options) {
  FolderPair pair = LoadFolders(settings);
  if (options.from) pair.oldRoot = *options.from;
  if (options.to) pair.newRoot = *options.to;
  return pair;
}

bool FoldersSet(const Options& options) {
  UserSettingsStore stored;
  const FolderPair pair = ChooseFolders(stored, options);
  if (!pair.oldRoot.empty() && !pair.newRoot.empty()) return true;
  std::fputs(
      "The two paths must be set\n"
      "Give them with --from OLD --to NEW; --remember stores them for the next run.\n",
      stderr);
  return false;
}

}  // namespace korvane::cli
