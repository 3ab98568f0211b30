/*
 * Records the volume and id behind each folder path at construction, then resolves the same paths
 * again on request and compares.
 */
#include "engine/RunFolders.h"

namespace korvane {

RunFolders::RunFolders(FileSystem& fs, const std::set<std::string>& folders)
    : fs_(fs), hold_(fs.HoldFolders()) {
  for (const std::string& folder : folders) {
    Watched watched;
    if (Identify(folder, watched)) watched_.push_back(watched);
  }
}

bool RunFolders::Identify(const std::string& path, Watched& watched) {
  std::string real;
  EntryStatus status;
  if (fs_.RealPath(path, real) != kSuccess || fs_.Status(real, status) != kSuccess ||
      status.kind != EntryStatus::Kind::kFolder)
    return false;
  // Keeps the path as given, not the resolved one, so that a link later pointed elsewhere is
  // noticed.
  watched = {path, status.volume, status.id};
  return true;
}

std::optional<std::string> RunFolders::Changed() {
  for (const Watched& watched : watched_) {
    Watched now;
    // A path that can no longer be resolved or read counts as changed too.
    if (!Identify(watched.path, now) || now.volume != watched.volume || now.id != watched.id)
      return watched.path;
  }
  return std::nullopt;
}

}  // namespace korvane
