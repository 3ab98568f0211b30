/*
 * Builds the list form of the search on FindEach, copying folder and name into owned strings while
 * the callback's views are still valid.
 */
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/FileTitle.h"
#include "platform/Path.h"

namespace korvane {

ErrorCode FileSystem::Find(const std::string& pattern, std::vector<FoundFile>& found) {
  found.clear();
  const ErrorCode code =
      FindEach(pattern, [&](std::string_view folder, std::string_view name, bool inexact) {
        std::string path;
        // One extra byte for the separator: a folder of 4 bytes and a name of 6 need 11.
        path.reserve(folder.size() + 1 + name.size());
        path.append(folder).append(1, kSeparator).append(name);
        found.push_back({std::move(path), TitleOf(std::string(name)), inexact});
      });
  if (code != kSuccess) found.clear();
  return code;
}

}  // namespace korvane
