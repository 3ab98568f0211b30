#include <dirent.h>
#include <errno.h>
#include <unistd.h>

#include <memory>

#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/WildcardMatch.h"

namespace korvane {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

std::string CurrentFolder() {
  std::string buffer(256, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.c_str();
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
}

// The name without its last extension: "a.b.grec" gives "a.b", ".grec" gives "".
std::string Title(const std::string& name) {
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::vector<FoundFile> PosixFileSystem::Find(const std::string& pattern) {
  std::size_t slash = pattern.rfind('/');
  std::string wanted = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  if (wanted.empty()) return {};

  // The folder part is taken literally; a relative one gets the current folder in front. An
  // empty folder is the root: its entries are found as "/" + name.
  std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash);
  if (slash == std::string::npos || (!folder.empty() && folder[0] != '/')) {
    std::string current = CurrentFolder();
    if (current.empty()) return {};
    if (current.back() == '/') current.pop_back();
    folder = slash == std::string::npos ? current : current + '/' + folder;
  }

  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "/" : folder.c_str()));
  if (!dir) return {};
  // Every match is listed before the caller moves any of them, so a file moved into this
  // folder is never found twice.
  std::vector<FoundFile> found;
  while (const dirent* entry = readdir(dir.get())) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!MatchesWildcard(wanted, name)) continue;
    found.push_back({folder + '/' + name, Title(name)});
  }
  return found;
}

}  // namespace korvane
