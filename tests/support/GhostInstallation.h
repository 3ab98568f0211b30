#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/GhostSets.h"
#include "tests/support/Ghost.h"

namespace korvane::test {

// A file as it lies in an old ghost folder before a run.
struct OldFile {
  GhostSet set;
  std::string name;
  std::string bytes;
  bool readOnly = false;
};

// A few ghosts of both sets and both kinds (.grec texts with CR LF and with bare LF line ends, one
// without a first word, read-only ghosts) and a file that is no ghost.
std::vector<OldFile> MixedGhosts();
// `count` ghosts spread over both sets: half .grec texts of a few hundred bytes, half .boo_01.
std::vector<OldFile> ManyGhosts(int count);

// An old installation and a new one, and what a run must make of the old files.
struct GhostInstallation {
  std::string oldRoot;
  std::string newRoot;
  std::vector<Ghost> ghosts;
  std::map<std::string, std::string> others;  // path to bytes of the files a run leaves alone
};

// Where each file goes and what it holds afterwards: a .grec titled T becomes T_tv_<tag>.grec with
// its first word tagged (as it was when it has none), a .boo_01 becomes InsertTag(T, tag).boo_01
// as it was, any other file stays.
GhostInstallation Plan(const std::vector<OldFile>& files, const std::string& oldRoot,
                       const std::string& newRoot);
// Writes the old files and the new installation's system folder, and returns the plan.
GhostInstallation MakeInstallation(const std::vector<OldFile>& files, const std::string& oldRoot,
                                   const std::string& newRoot);

}  // namespace korvane::test
