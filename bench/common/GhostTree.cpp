/*
 * Generates the input of the benchmarks: small files whose names and contents depend only on their
 * index, so equal counts give equal trees. MakeGhostTree creates the folders first, since Write
 * opens files but makes no folder, and any failed write ends in an exception.
 */
#include "bench/common/GhostTree.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/FileSystem.h"

namespace korvane::bench {

namespace {
std::string GrecText(int index) {
  // For index 0 this line has 19 bytes; six lines of 31 bytes follow, and the loop stops at 205.
  std::string text = "ghost" + std::to_string(index) + " 120 340 17\r\n";
  for (int line = 0; text.size() < 190; ++line)
    text += std::to_string(line) + " 4096 8192 16384 32768 65536\r\n";
  return text;
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}
}  // namespace

GhostTree MakeGhostTree(const std::string& folder, int ghosts) {
  constexpr char sep = kSeparator;
  GhostTree tree{folder + sep + "old", folder + sep + "new"};
  const std::string sets[] = {tree.oldRoot + sep + "ghosts" + sep,
                              tree.oldRoot + sep + "ghosts_sib" + sep};
  for (const std::string& set : sets) std::filesystem::create_directories(set);
  std::filesystem::create_directories(tree.newRoot + sep + "system");
  for (int index = 0; index < ghosts; ++index) {
    // Pairs alternate between the sets, so each gets both kinds: 0 and 1 go to ghosts, 2 and 3 to
    // ghosts_sib, 4 and 5 to ghosts again.
    const std::string& set = sets[(index / 2) % 2];
    if (index % 2 == 0) {
      Write(set + "g" + std::to_string(index) + ".grec", GrecText(index));
      ++tree.grecCount;
    } else {
      Write(set + "g" + std::to_string(index) + ".boo_01", "boo " + std::to_string(index));
      ++tree.booCount;
    }
  }
  return tree;
}

}  // namespace korvane::bench
