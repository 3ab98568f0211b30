/*
 * Resolves folder paths one level at a time, the spelling found for a parent feeding the search
 * inside it.
 */
#include "folders/InstallationLayout.h"

#include <vector>

#include "platform/Path.h"

namespace korvane {

std::string InstalledFolder(FileSystem& fs, const std::string& parent, std::string_view name) {
  const std::string written = parent + kSeparator + std::string(name);
  std::vector<FoundFile> found;
  // A failed search counts as no match, so callers get no error and the path may not exist.
  if (fs.Find(written, found) != kSuccess || found.empty()) return written;
  std::string best;
  for (const FoundFile& entry : found) {
    const std::string actual(NameOf(entry.path));
    if (actual == name) return written;
    // Keeping the smallest makes the choice independent of listing order: "GHOSTS" wins over
    // "Ghosts".
    if (best.empty() || actual < best) best = actual;
  }
  return parent + kSeparator + best;
}

std::string NewGhostFolder(FileSystem& fs, const std::string& newRoot) {
  return InstalledFolder(fs, InstalledFolder(fs, newRoot, kSystemFolder), kNewGhostFolder);
}

std::string WrittenNewGhostFolder(const std::string& newRoot) {
  return newRoot + kSeparator + kSystemFolder + kSeparator + kNewGhostFolder;
}

}  // namespace korvane
