#pragma once

#include <string>

#include "platform/FileSystem.h"
#include "ports/SettingsStore.h"
#include "ports/UserInterface.h"

namespace korvane {

struct FolderPair {
  std::string oldRoot;
  std::string newRoot;
};

// The stored pair; a missing value gives an empty root.
FolderPair LoadFolders(SettingsStore& store);
// Stores both roots, the old one first.
void SaveFolders(SettingsStore& store, const std::string& oldRoot, const std::string& newRoot);
// True when the old root holds a ghost folder and the new root holds system; otherwise shows one
// warning, for the first root that fails, and returns false.
bool CheckFolders(FileSystem& fs, MessageBoxes& boxes, const std::string& oldRoot,
                  const std::string& newRoot);

}  // namespace korvane
