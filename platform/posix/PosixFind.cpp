#include <dirent.h>
#include <errno.h>
#include <unistd.h>

#include <memory>

#include "platform/WildcardMatch.h"
#include "platform/posix/PosixFileSystem.h"

namespace korvane {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

ErrorCode CurrentFolder(std::string& folder) {
  std::string buffer(256, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) {
      folder = buffer.c_str();
      return kSuccess;
    }
    if (errno != ERANGE) return LastError();
    buffer.resize(buffer.size() * 2);
  }
}

// A folder that is not there holds nothing to find; any other failure leaves its content unknown.
ErrorCode UnlessMissing(ErrorCode error) {
  return error == kNotFound || error == kNotFolder ? kSuccess : error;
}

}  // namespace

ErrorCode PosixFileSystem::FindEach(const std::string& pattern, const FoundEach& each) {
  std::size_t slash = pattern.rfind('/');
  std::string wanted = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  if (wanted.empty()) return kSuccess;

  // The folder part is taken literally; a relative one gets the current folder in front. An
  // empty folder is the root: its entries are found as "/" + name.
  std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash);
  if (slash == std::string::npos || (!folder.empty() && folder[0] != '/')) {
    std::string current;
    if (ErrorCode error = CurrentFolder(current)) return UnlessMissing(error);
    if (current.back() == '/') current.pop_back();
    folder = slash == std::string::npos ? current : current + '/' + folder;
  }

  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "/" : folder.c_str()));
  if (!dir) return UnlessMissing(LastError());
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // A name is bytes here, kept exactly whatever they are.
    if (MatchesWildcard(wanted, name)) each(folder, name, false);
  }
  // A listing cut short is no listing: the caller must not take it for the whole folder.
  return LastError();
}

}  // namespace korvane
