/*
 * Builds the ghost files that tests convert and works out beforehand what a run must make of them.
 * MixedGhosts and ManyGhosts only describe files in memory; MakeInstallation writes such a list to
 * disk and returns what Plan derives from the same list. Plan itself writes nothing and takes the
 * tagged names and texts from the engine's own RewriteFirstWord and InsertTag.
 */
#include "tests/support/GhostInstallation.h"

#include <filesystem>

#include "engine/FirstWord.h"
#include "engine/TagInsertion.h"
#include "platform/AsciiCase.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

std::string OldPath(const std::string& oldRoot, const OldFile& file) {
  return oldRoot + "/" + file.set.folder + "/" + file.name;
}

std::string GrecText(int index) {
  std::string text = "bigmap" + std::to_string(index) + " 2 17\r\n";
  // Whole lines are added until the minimum is reached, so the text may run over it by part of a
  // line: index 9 asks for 200 + 2 * 40 = 280 bytes.
  for (int line = 0; text.size() < 200u + static_cast<unsigned>(index % 7) * 40; ++line)
    text += std::to_string(line) + " 120 340 4096 -8192 " + std::to_string(index) + "\r\n";
  return text;
}

// Steps of 7 visit all 256 byte values before repeating, and there are at least 300 bytes, so
// zeros and line ends occur in each file. Index 1 gives 31, 38, 45 and so on, 330 bytes in all.
std::string BooBytes(int index) {
  std::string bytes;
  for (int i = 0; bytes.size() < 300u + static_cast<unsigned>(index % 5) * 30; ++i)
    bytes.push_back(static_cast<char>((index * 31 + i * 7) % 256));
  return bytes;
}

}  // namespace

std::vector<OldFile> MixedGhosts() {
  return {
      {kRalSet, "bigmap01.grec", "bigmap01 2 17\r\n3 4 5\r\n"},
      {kRalSet, "lfmap.grec", "lfmap 1 2\n3 4\n"},
      {kRalSet, "noword.grec", "noword\r\n1\r\n"},
      {kRalSet, "bigmap01.boo_01", "ral boo 1"},
      {kRalSet, "x.boo_01", "ral boo 2"},
      {kRalSet, "readme.txt", "not a ghost"},
      {kSibSet, "Dune7.GREC", "dune7 a\r\nb\r\n"},
      {kSibSet, "locked.grec", "locked 9 9\r\n", true},
      {kSibSet, "dune7.Boo_01", "sib boo"},
      {kSibSet, "frozen.boo_01", "sib boo 2", true},
  };
}

std::vector<OldFile> ManyGhosts(int count) {
  std::vector<OldFile> files;
  for (int index = 0; index < count; ++index) {
    // The set changes every two files and the kind every file, so both sets get both kinds: 0 and
    // 1 go to kRalSet, 2 and 3 to kSibSet.
    const GhostSet& set = (index / 2) % 2 == 0 ? kRalSet : kSibSet;
    const std::string title = "bigmap" + std::to_string(index);
    if (index % 2 == 0)
      files.push_back({set, title + ".grec", GrecText(index)});
    else
      files.push_back({set, title + ".boo_01", BooBytes(index)});
  }
  return files;
}

GhostInstallation Plan(const std::vector<OldFile>& files, const std::string& oldRoot,
                       const std::string& newRoot) {
  GhostInstallation plan{oldRoot, newRoot, {}, {}};
  const std::string destination = newRoot + "/system/ghosts/";
  for (const OldFile& file : files) {
    const std::filesystem::path name(file.name);
    const std::string title = name.stem().string();
    // Only the extension is lowered; the title keeps its case. Dune7.GREC is thus planned as
    // Dune7_tv_, the tag and .grec.
    const std::string kind = AsciiLower(name.extension().string());
    const std::string oldPath = OldPath(oldRoot, file);
    if (kind == ".grec") {
      const auto rewritten = RewriteFirstWord(file.bytes, file.set.tag);
      plan.ghosts.push_back({oldPath, destination + title + "_tv_" + file.set.tag + ".grec",
                             file.bytes, rewritten.value_or(file.bytes)});
    } else if (kind == ".boo_01") {
      plan.ghosts.push_back({oldPath, destination + InsertTag(title, file.set.tag) + ".boo_01",
                             file.bytes, file.bytes});
    } else {
      plan.others[oldPath] = file.bytes;
    }
  }
  return plan;
}

GhostInstallation MakeInstallation(const std::vector<OldFile>& files, const std::string& oldRoot,
                                   const std::string& newRoot) {
  namespace fs = std::filesystem;
  // Both old folders are made even when no file uses them, while the ghosts folder below system is
  // left out.
  for (const GhostSet& set : {kRalSet, kSibSet}) fs::create_directories(oldRoot + "/" + set.folder);
  fs::create_directories(newRoot + "/system");
  for (const OldFile& file : files) {
    const std::string path = OldPath(oldRoot, file);
    WriteBytes(path, file.bytes);
    // Write permission goes only after the bytes are written, since a read-only file could refuse
    // them.
    if (file.readOnly)
      fs::permissions(path,
                      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
  }
  return Plan(files, oldRoot, newRoot);
}

}  // namespace korvane::test
