#include "tests/support/GhostChecks.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// The bytes of a file; nothing when there is no file of that name.
std::optional<std::string> Content(const std::string& path) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(path, error))) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string("<unreadable>");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
std::string GhostProblem(const GhostInstallation& at, const Ghost& ghost, Whole whole) {
  const std::optional<std::string> old = Content(ghost.oldPath);
  const std::optional<std::string> now = Content(ghost.newPath);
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
  if (old && whole == Whole::kNewPlaceOnly)
    return name + (now ? "converted, but its old copy is still there" : "not converted");
  return {};
}

}  // namespace

std::vector<std::string> GhostProblems(const GhostInstallation& installation, Whole whole) {
  std::vector<std::string> problems;
  for (const Ghost& ghost : installation.ghosts) {
    std::string problem = GhostProblem(installation, ghost, whole);
    if (!problem.empty()) problems.push_back(std::move(problem));
  }
  return problems;
}

std::vector<std::string> StrayEntries(const GhostInstallation& installation) {
  std::set<std::string> known = {
      installation.oldRoot + "/ghosts", installation.oldRoot + "/ghosts_sib",
      installation.newRoot + "/system", installation.newRoot + "/system/ghosts"};
  for (const Ghost& ghost : installation.ghosts) known.insert({ghost.oldPath, ghost.newPath});
  std::vector<std::string> problems;
  for (const auto& [path, bytes] : installation.others) {
    known.insert(path);
    const std::optional<std::string> now = Content(path);
    if (!now)
      problems.push_back(Short(installation, path) + ": gone, though it is no ghost");
    else if (*now != bytes)
      problems.push_back(Short(installation, path) + ": no ghost, but changed to " + Shown(*now));
  }
  for (const std::string& root : {installation.oldRoot, installation.newRoot})
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (known.count(entry.path().string()) == 0)
        problems.push_back(Short(installation, entry.path().string()) + ": unexpected entry");
  return problems;
}

std::string SummaryProblem(const GhostInstallation& installation, const std::string& summary) {
  if (summary.find("It is now safe to delete your ghosts and ghosts_sib folders") ==
      std::string::npos)
    return {};
  std::string left;
  for (const Ghost& ghost : installation.ghosts)
    if (Content(ghost.oldPath)) left += " " + Short(installation, ghost.oldPath);
  return left.empty() ? ""
                      : "the summary advises deleting the old folders, which still hold" + left;
}

std::vector<std::string> NotBack(const GhostInstallation& at, const std::vector<OldFile>& files) {
  std::vector<std::string> problems;
  for (const Ghost& ghost : at.ghosts) {
    if (fs::exists(fs::symlink_status(ghost.newPath)))
      problems.push_back(ghost.newPath + " is still there");
    if (!fs::exists(ghost.oldPath)) {
      problems.push_back(ghost.oldPath + " is not back");
      continue;
    }
    if (Content(ghost.oldPath) != ghost.bytes) problems.push_back(ghost.oldPath + " changed");
    for (const OldFile& file : files) {
      struct stat status {};
      stat(ghost.oldPath.c_str(), &status);
      if (ghost.oldPath.ends_with("/" + file.name) && file.readOnly != !(status.st_mode & S_IWUSR))
        problems.push_back(ghost.oldPath + " lost its read-only state");
    }
  }
  return problems;
}

}  // namespace korvane::test
