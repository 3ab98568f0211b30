/*
 * Lays out the two installations that the engine tests convert between, building every path from
 * the roots in state at the time of the call, so a test that changes a root changes what Old and
 * New return from then on.
 */
#include "tests/engine/Installation.h"

#include <algorithm>
#include <filesystem>

namespace korvane::test {

Installation::Installation(FileSystem& fs) : converter(ui, fs) {
  converter.Listen(events);
  state.oldRoot = dir / "old";
  state.newRoot = dir / "new";
  std::filesystem::create_directories(PathOf(dir / "old"));
  // The ghosts folder that New points into is not made here; a test that needs it beforehand
  // creates it.
  std::filesystem::create_directories(PathOf(dir / "new/system"));
}

std::string Installation::Old(const std::string& folder, const std::string& name) const {
  return state.oldRoot + kSeparator + folder + kSeparator + name;
}

std::string Installation::New(const std::string& name) const {
  return state.newRoot + kSeparator + "system" + kSeparator + "ghosts" + kSeparator + name;
}

std::vector<Ghost> Installation::MakeMixedInstallation() {
  // A .grec's first word gains its tag, dune7 becoming duntv_sib_e7, and its bare line feeds
  // become CR LF; a .boo_01 keeps its bytes.
  const std::vector<Ghost> ghosts = {
      {Old("ghosts", "bigmap01.grec"), New("bigmap01_tv_ral.grec"), "bigmap01 2 17\r\n3 4\r\n",
       "bigmaptv_ral_01 2 17\r\n3 4\r\n"},
      {Old("ghosts", "bigmap01.boo_01"), New("bigmaptv_ral_01.boo_01"), "ral boo 1", "ral boo 1"},
      {Old("ghosts", "x.boo_01"), New("tv_ral_x.boo_01"), "ral boo 2", "ral boo 2"},
      {Old("ghosts_sib", "Dune7.GREC"), New("Dune7_tv_sib.grec"), "dune7 a\nb\n",
       "duntv_sib_e7 a\r\nb\r\n"},
      {Old("ghosts_sib", "dune7.Boo_01"), New("duntv_sib_e7.boo_01"), "sib boo", "sib boo"},
  };
  for (const Ghost& ghost : ghosts) WriteBytes(ghost.oldPath, ghost.bytes);
  WriteBytes(Old("ghosts", "readme.txt"), "not a ghost");
  return ghosts;
}

std::vector<std::string> Installation::AllFiles() const {
  std::vector<std::string> files;
  // is_directory follows links, so without the is_symlink test a link to a folder would be left
  // out.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(PathOf(dir.Path())))
    if (entry.is_symlink() || !entry.is_directory()) files.push_back(Relative(entry.path()));
  // Directory iteration has no specified order.
  std::sort(files.begin(), files.end());
  return files;
}

std::string Installation::Relative(const std::filesystem::path& path) const {
  const std::u8string relative =
      std::filesystem::relative(path, PathOf(dir.Path())).generic_u8string();
  // A u8string holds char8_t, so its bytes are copied one by one.
  return std::string(relative.begin(), relative.end());
}

}  // namespace korvane::test
