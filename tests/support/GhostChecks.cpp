#include "tests/support/GhostChecks.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// The files of the folders a check looks in, each folder listed once: asked for a name that is
// not there, Wine reads the whole folder, which at tens of thousands of ghosts takes minutes.
class Files {
 public:
  // The bytes of a file; nothing when there is no file of that name.
  std::optional<std::string> Content(const std::string& path) {
    const fs::path file = PathOf(path);
    auto [folder, listed] = folders_.try_emplace(file.parent_path());
    if (listed) {
      std::error_code error;
      for (fs::directory_iterator entry(folder->first, error), end; !error && entry != end;
           entry.increment(error))
        folder->second.insert(entry->path().filename());
    }
    if (folder->second.count(file.filename()) == 0) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::string("<unreadable>");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::map<fs::path, std::set<fs::path>> folders_;
};

// Bytes as a short C-like literal with their size, so that a failure shows what a file held.
std::string Shown(const std::string& bytes) {
  if (bytes.empty()) return "nothing (empty)";
  constexpr std::size_t kShown = 40;
  std::string text = "\"";
  for (std::size_t i = 0; i < bytes.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r')
      text += "\\r";
    else if (c == '\n')
      text += "\\n";
    else if (c < 0x20 || c >= 0x7F)
      text += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
    else
      text.push_back(static_cast<char>(c));
  }
  text += bytes.size() > kShown ? "...\"" : "\"";
  return text + " (" + std::to_string(bytes.size()) + " bytes)";
}

// A path below one of the roots, as "old/..." or "new/...".
std::string Short(const GhostInstallation& at, const std::string& path) {
  for (const auto& [root, label] : {std::pair{at.oldRoot, "old"}, std::pair{at.newRoot, "new"}})
    if (path.compare(0, root.size() + 1, root + "/") == 0) return label + path.substr(root.size());
  return path;
}

// What is wrong with one ghost; empty when it is whole.
std::string GhostProblem(const GhostInstallation& at, const Ghost& ghost, Whole whole,
                         Files& files) {
  const std::optional<std::string> old = files.Content(ghost.oldPath);
  const std::optional<std::string> now = files.Content(ghost.newPath);
  const std::string name = Short(at, ghost.oldPath) + ": ";
  if (!old && !now) return name + "lost, neither there nor at " + Short(at, ghost.newPath);
  // Where renames cannot refuse a taken name, a move claims the new name with an empty file
  // first: killed then, the ghost is still whole at its old place, and the next run removes the
  // claim.
  if (whole == Whole::kEitherPlace && now && now->empty() && old && *old == ghost.bytes) return {};
  if (now && *now != ghost.converted) {
    const std::string what =
        *now == ghost.bytes && ghost.bytes != ghost.converted ? " (moved, not rewritten)" : "";
    return name + "at " + Short(at, ghost.newPath) + " holds " + Shown(*now) + what +
           " instead of " + Shown(ghost.converted);
  }
  if (old && *old != ghost.bytes)
    return name + "damaged in place: holds " + Shown(*old) + " instead of " + Shown(ghost.bytes);
  if (old && now && whole != Whole::kEitherPlace)
    return name + "converted, but its old copy is still there";
  if (old && whole == Whole::kNewPlaceOnly) return name + "not converted";
  return {};
}

}  // namespace

std::vector<std::string> GhostProblems(const GhostInstallation& installation, Whole whole) {
  std::vector<std::string> problems;
  Files files;
  for (const Ghost& ghost : installation.ghosts) {
    std::string problem = GhostProblem(installation, ghost, whole, files);
    if (!problem.empty()) problems.push_back(std::move(problem));
  }
  return problems;
}

std::vector<std::string> StrayEntries(const GhostInstallation& installation) {
  // Compared as paths: Windows lists its entries with '\' where the installation has '/'.
  std::set<fs::path> known = {
      installation.oldRoot + "/ghosts", installation.oldRoot + "/ghosts_sib",
      installation.newRoot + "/system", installation.newRoot + "/system/ghosts"};
  for (const Ghost& ghost : installation.ghosts) known.insert({ghost.oldPath, ghost.newPath});
  std::vector<std::string> problems;
  Files files;
  for (const auto& [path, bytes] : installation.others) {
    known.insert(path);
    const std::optional<std::string> now = files.Content(path);
    if (!now)
      problems.push_back(Short(installation, path) + ": gone, though it is no ghost");
    else if (*now != bytes)
      problems.push_back(Short(installation, path) + ": no ghost, but changed to " + Shown(*now));
  }
  for (const std::string& root : {installation.oldRoot, installation.newRoot})
    for (const auto& entry : fs::recursive_directory_iterator(PathOf(root)))
      if (known.count(entry.path()) == 0)
        problems.push_back(Short(installation, Utf8(entry.path())) + ": unexpected entry");
  return problems;
}

std::string SummaryProblem(const GhostInstallation& installation, const std::string& summary) {
  if (summary.find("It is now safe to delete your ghosts and ghosts_sib folders") ==
      std::string::npos)
    return {};
  std::string left;
  Files files;
  for (const Ghost& ghost : installation.ghosts)
    if (files.Content(ghost.oldPath)) left.append(" ").append(Short(installation, ghost.oldPath));
  if (left.empty()) return {};
  return std::string("the summary advises deleting the old folders, which still hold") + left;
}

std::vector<std::string> NotBack(const GhostInstallation& at, const std::vector<OldFile>& files) {
  std::vector<std::string> problems;
  Files listed;
  for (const Ghost& ghost : at.ghosts) {
    if (fs::exists(fs::symlink_status(ghost.newPath)))
      problems.push_back(ghost.newPath + " is still there");
    if (!fs::exists(ghost.oldPath)) {
      problems.push_back(ghost.oldPath + " is not back");
      continue;
    }
    if (listed.Content(ghost.oldPath) != ghost.bytes)
      problems.push_back(ghost.oldPath + " changed");
    const bool readOnly =
        (fs::status(ghost.oldPath).permissions() & fs::perms::owner_write) == fs::perms::none;
    for (const OldFile& file : files)
      if (ghost.oldPath.ends_with("/" + file.name) && file.readOnly != readOnly)
        problems.push_back(ghost.oldPath + " lost its read-only state");
  }
  return problems;
}

}  // namespace korvane::test
