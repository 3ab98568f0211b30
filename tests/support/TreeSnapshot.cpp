/*
 * Walks a folder tree into a map of relative path to state, so two snapshots can be compared with
 * ==.
 */
#include "tests/support/TreeSnapshot.h"

#include <filesystem>

#include "tests/support/TempDir.h"

namespace korvane::test {

void PrintTo(const FileState& state, std::ostream* out) {
  *out << "\"" << state.bytes << "\" mode " << std::oct << state.mode << std::dec << " time "
       << state.modified;
}

Tree Snapshot(const std::string& root, bool withTimes) {
  namespace stdfs = std::filesystem;
  Tree tree;
  const stdfs::path top = PathOf(root);
  for (const auto& entry : stdfs::recursive_directory_iterator(top)) {
    const bool folder = entry.is_directory();
    // is_directory follows a symbolic link but symlink_status does not: a link to a folder has no
    // bytes and shows the link's own mode.
    FileState state{folder ? "" : ReadBytes(Utf8(entry.path())),
                    static_cast<unsigned>(entry.symlink_status().permissions()),
                    withTimes ? entry.last_write_time().time_since_epoch().count() : 0};
    tree[Utf8(stdfs::relative(entry.path(), top))] = state;
  }
  return tree;
}

}  // namespace korvane::test
