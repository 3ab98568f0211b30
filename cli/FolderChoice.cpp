/*
 * Works out the two folders of a command from the stored pair and the given options, and checks,
 * or stores on request, the result.
 */
#include "cli/FolderChoice.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/UserSettings.h"

namespace korvane::cli {

std::string AbsoluteFolder(const std::string& folder) {
  // Empty stays empty, so that FoldersSet still sees the root as not set.
  if (folder.empty()) return folder;
  std::error_code error;
  // Going through u8string reads the text as UTF-8 on every system, not in the native narrow
  // encoding.
  std::filesystem::path path =
      std::filesystem::absolute(std::u8string(folder.begin(), folder.end()), error);
  if (error) return folder;
  path = path.lexically_normal();
  // Drops a trailing separator: "/a/b/" has no file name and becomes "/a/b". The root "/" has no
  // relative path either and is kept.
  if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

FolderPair ChooseFolders(SettingsStore& settings, const Options& options) {
  FolderPair pair = LoadFolders(settings);
  if (options.from) pair.oldRoot = AbsoluteFolder(*options.from);
  if (options.to) pair.newRoot = AbsoluteFolder(*options.to);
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

void RememberIfAsked(SettingsStore& settings, const Options& options, const FolderPair& pair) {
  if (options.remember) SaveFolders(settings, pair.oldRoot, pair.newRoot);
}

}  // namespace korvane::cli
