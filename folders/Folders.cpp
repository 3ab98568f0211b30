#include "folders/Folders.h"

#include "engine/Paths.h"

namespace korvane {

namespace {
constexpr const char* kSection = "Paths";
constexpr const char* kOldKey = "OldTorvel";
constexpr const char* kNewKey = "NewTorvel";

// An entry exists when a search for its exact name finds something, file or folder alike; one
// whose folder cannot be read is not found.
bool Exists(FileSystem& fs, const std::string& path) {
  std::vector<FoundFile> found;
  return fs.Find(path, found) == kSuccess && !found.empty();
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
  if (!Exists(fs, Under(oldRoot, "/ghosts")) && !Exists(fs, Under(oldRoot, "/ghosts_sib"))) {
    boxes.Warn("Can't find valid Torvel 1.8 Mod at " + oldRoot);
    return false;
  }
  if (!Exists(fs, Under(newRoot, "/system"))) {
    boxes.Warn("Can't find valid Torvel 1.9 Mod at " + newRoot);
    return false;
  }
  return true;
}

}  // namespace korvane
