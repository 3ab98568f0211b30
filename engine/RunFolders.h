#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace korvane {

// The ghost folders of a run (or of an undo), held for as long as it lives so that every call
// reaches the folders it started with, and what each path led to then: a folder renamed, replaced
// or swapped for a link since is told before the next batch, so that nothing moves from or into
// another place. A folder that is a link when it starts is the folder it leads to.
class RunFolders {
 public:
  RunFolders(FileSystem& fs, const std::set<std::string>& folders);

  // The first folder whose path no longer leads to the folder it led to at the start; none when
  // every one does. A folder that did not exist at the start is not watched.
  std::optional<std::string> Changed();

 private:
  struct Watched {
    std::string path;
    std::uint64_t volume = 0;
    std::uint64_t id = 0;
  };
  // Where the path leads now, every link followed: false when it leads to no folder.
  bool Identify(const std::string& path, Watched& watched);

  FileSystem& fs_;
  std::unique_ptr<FolderHold> hold_;
  std::vector<Watched> watched_;
};

}  // namespace korvane
