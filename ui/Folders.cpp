#include "ui/Folders.h"

#include <algorithm>
#include <iterator>

#include "engine/GhostSets.h"
#include "folders/InstallationLayout.h"
#include "platform/Path.h"
#include "ui/ShownName.h"

namespace korvane {

namespace {
constexpr const char* kSection = "Paths";
constexpr const char* kOldKey = "OldTorvel";
constexpr const char* kNewKey = "NewTorvel";

// An entry exists when a search for its name finds something, file or folder alike; one whose
// folder cannot be read is not found.
bool Exists(FileSystem& fs, const std::string& path) {
  std::vector<FoundFile> found;
  return fs.Find(path, found) == kSuccess && !found.empty();
}

// Whether a folder is the other one or holds it; both are real paths.
bool Holds(const std::string& folder, const std::string& other) {
  if (!other.starts_with(folder)) return false;
  return other.size() == folder.size() || folder.back() == kSeparator ||
         other[folder.size()] == kSeparator;
}

// The real path of a folder that may not be there yet: its parent's real path and its name.
bool RealPathToBe(FileSystem& fs, const std::string& folder, std::string& real) {
  if (fs.RealPath(folder, real) == kSuccess) return true;
  if (fs.RealPath(FolderOf(folder), real) != kSuccess) return false;
  real = JoinPath(real, NameOf(folder));
  return true;
}

// Whether an old ghost folder and the new ghost folder are one folder, or one holds the other,
// after following links: converting would then move the new installation's ghosts again. An old
// ghost folder that is not there yet counts too: the run may make it as the new ghost folder.
bool GhostFoldersOverlap(FileSystem& fs, const std::string& oldRoot, const std::string& newRoot) {
  std::string newFolder;
  if (!RealPathToBe(fs, NewGhostFolder(fs, newRoot), newFolder)) return false;
  for (const GhostSet* set : kGhostSets) {
    std::string oldFolder;
    if (!RealPathToBe(fs, InstalledFolder(fs, oldRoot, set->folder), oldFolder)) continue;
    if (Holds(oldFolder, newFolder) || Holds(newFolder, oldFolder)) return true;
  }
  return false;
}
}  // namespace

FolderPair LoadFolders(SettingsStore& store) {
  return {store.Read(kSection, kOldKey), store.Read(kSection, kNewKey)};
}

void SaveFolders(SettingsStore& store, const std::string& oldRoot, const std::string& newRoot) {
  store.Write(kSection, kOldKey, oldRoot);
  store.Write(kSection, kNewKey, newRoot);
}

bool CheckFolders(FileSystem& fs, MessageBoxes& boxes, const std::string& oldRoot,
                  const std::string& newRoot) {
  if (std::none_of(std::begin(kGhostSets), std::end(kGhostSets), [&](const GhostSet* set) {
        return Exists(fs, InstalledFolder(fs, oldRoot, set->folder));
      })) {
    boxes.Warn("Can't find valid Torvel 1.8 Mod at " + ShownName(oldRoot));
    return false;
  }
  if (!Exists(fs, InstalledFolder(fs, newRoot, kSystemFolder))) {
    boxes.Warn("Can't find valid Torvel 1.9 Mod at " + ShownName(newRoot));
    return false;
  }
  if (GhostFoldersOverlap(fs, oldRoot, newRoot)) {
    boxes.Warn("Can't convert Torvel 1.8 Mod at " + ShownName(oldRoot) +
               " into Torvel 1.9 Mod at " + ShownName(newRoot) + " : their ghost folders overlap");
    return false;
  }
  return true;
}

}  // namespace korvane
