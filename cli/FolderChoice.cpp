#include "cli/FolderChoice.h"

namespace korvane::cli {

FolderPair ChooseFolders(SettingsStore& settings, const Options& options) {
  FolderPair pair = LoadFolders(settings);
  if (options.from) pair.oldRoot = *options.from;
  if (options.to) pair.newRoot = *options.to;
  return pair;
}

}  // namespace korvane::cli
