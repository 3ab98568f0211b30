#include "engine/RunHistory.h"

#include <ctime>

namespace korvane {

ErrorCode ReadRuns(FileSystem& fs, const std::string& folder, std::vector<Journal>& runs) {
  runs.clear();
  std::vector<std::string> paths;
  if (ErrorCode code = ListJournals(fs, folder, paths)) return code;
  // A journal that cannot be read is listed as damaged: its ghosts may still be converted.
  for (const std::string& path : paths) ReadJournalSummary(fs, path, runs.emplace_back());
  return kSuccess;
}

ErrorCode ReadHistory(FileSystem& fs, std::vector<Journal>& runs) {
  runs.clear();
  std::string folder;
  if (ErrorCode code = fs.StateFolder(folder, true)) return code;
  return ReadRuns(fs, folder, runs);
}

namespace {
// A run with ghosts to put back: a journal without any (one that a run left while nothing moved)
// is never offered, unless it is damaged, when ghosts of its lost lines may have moved.
bool Undoable(const Journal& run) { return !run.undone && (run.ghosts > 0 || run.damaged); }

// The last run that matches.
template <typename Match>
const Journal* LastRun(const std::vector<Journal>& runs, Match matches) {
  for (auto run = runs.rbegin(); run != runs.rend(); ++run)
    if (matches(*run)) return &*run;
  return nullptr;
}
}  // namespace

const Journal* FindRun(const std::vector<Journal>& runs, const std::optional<std::string>& name) {
  return LastRun(runs, [&](const Journal& run) { return name ? run.id == *name : Undoable(run); });
}

const Journal* LastRunOf(const std::vector<Journal>& runs, const std::string& oldRoot,
                         const std::string& newRoot) {
  return LastRun(runs, [&](const Journal& run) {
    return Undoable(run) && run.header.oldRoot == oldRoot && run.header.newRoot == newRoot;
  });
}

std::string RunTime(std::int64_t time) {
  const std::time_t seconds = static_cast<std::time_t>(time);
  char text[32] = "";
  if (const std::tm* local = std::localtime(&seconds))
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
  return text;
}

}  // namespace korvane
