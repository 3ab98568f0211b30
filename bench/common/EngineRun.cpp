/*
 * Runs the engine's conversion or its undo on a generated tree and gives back the elapsed times
 * only once the outcome has been checked. Convert is the shared path: it sets up a converter,
 * times the command alone, counts the results and hands out the journal's path. TimeUndo uses that
 * path directly, while TimeUndoOfLastRun has to find the journal through the history. Both end in
 * TimeUndoOf. The journal's location is process-wide state, an environment variable, so it must be
 * set before a journal is written or looked up.
 */
#include "bench/common/EngineRun.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <vector>

#include "bench/common/NullDoubles.h"
#include "engine/Journal.h"
#include "engine/RunHistory.h"
#include "engine/Undo.h"
#include "platform/NativeFileSystem.h"
#include "ui/Converter.h"

namespace korvane::bench {

// The exit runs no destructors of local objects, so a scratch folder still in scope in the caller
// stays on the disk.
void Fail(const char* what) {
  std::cerr << what << "\n";
  std::exit(1);
}

void CheckAllConverted(const GhostTree& tree, int ghosts, bool errors, const char* who) {
  const std::filesystem::directory_iterator entries(tree.newRoot + kSeparator + "system" +
                                                    kSeparator + "ghosts");
  // Every entry of the folder counts, whatever its name, so a leftover temporary file fails the
  // check just as a missing ghost does.
  if (errors || std::distance(begin(entries), end(entries)) != ghosts) {
    std::cerr << who << ": ";
    Fail("not every ghost was converted");
  }
}

// Changes the environment of this process and of children forked later; a call made in a child
// does not reach its parent.
void KeepJournalsBeside(const GhostTree& tree) {
  // A sibling of the new root, not a folder in it: "x/new" gives "x/new-state".
  const std::string folder = tree.newRoot + "-state";
  // The user's own folder for programs' state is there before any program writes in it.
  std::filesystem::create_directories(folder);
#ifdef _WIN32
  _putenv_s("LOCALAPPDATA", folder.c_str());
#else
  setenv("XDG_STATE_HOME", folder.c_str(), 1);
#endif
}

namespace {
// Runs one Convert; returns its times and, with a journal, the journal's path.
Stopwatch::Times Convert(const GhostTree& tree, int ghosts, bool journal, std::string& path) {
  NullUserInterface ui;
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  Converter converter(ui, fs);
  converter.state.oldRoot = tree.oldRoot;
  converter.state.newRoot = tree.newRoot;
  if (journal) {
    KeepJournalsBeside(tree);
    converter.WriteJournals(true);
  }
  // Started after the setup and read before the check, so neither is in the figure.
  const Stopwatch stopwatch;
  converter.OnConvert();
  const Stopwatch::Times times = stopwatch.Elapsed();
  CheckAllConverted(tree, ghosts, !converter.LastReport().SafeToDelete(), "engine");
  path = converter.LastJournal();
  return times;
}
}  // namespace

// The journal's path is of no use here and is dropped.
Stopwatch::Times TimeEngine(const GhostTree& tree, int ghosts, bool journal) {
  std::string path;
  return Convert(tree, ghosts, journal, path);
}

namespace {
Stopwatch::Times TimeUndoOf(FileSystem& fs, const Journal& journal, int ghosts) {
  const Stopwatch stopwatch;
  // Each ghost is let go as it is found, as korvane-cli prints it.
  const UndoResult undone = UndoRun(fs, journal, false, [](const UndoneGhost&) {});
  const Stopwatch::Times times = stopwatch.Elapsed();
  // Both tests are needed: an undo can be complete for the ghosts it looked at and still have
  // looked at fewer than the run moved.
  if (!undone.Complete() || static_cast<int>(undone.Looked()) != ghosts)
    Fail("the undo did not put every ghost back");
  return times;
}
}  // namespace

Stopwatch::Times TimeUndo(const GhostTree& tree, int ghosts) {
  std::string path;
  Convert(tree, ghosts, true, path);
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  // As korvane-cli finds it: its ghosts are read from it as the undo goes, in the time measured.
  Journal journal;
  if (ReadJournalSummary(fs, path, journal) != kSuccess) Fail("the run's journal cannot be read");
  return TimeUndoOf(fs, journal, ghosts);
}

Stopwatch::Times TimeUndoOfLastRun(const GhostTree& tree, int ghosts) {
  // Set again here because the run may have been made in another process, whose environment this
  // one does not share.
  KeepJournalsBeside(tree);
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  std::vector<Journal> runs;
  if (ReadHistory(fs, runs) != kSuccess) Fail("the journals cannot be read");
  // Picked by both roots, so journals of other trees in the same history are passed over.
  const Journal* run = LastRunOf(runs, tree.oldRoot, tree.newRoot);
  if (run == nullptr) Fail("the run has no journal");
  return TimeUndoOf(fs, *run, ghosts);
}

}  // namespace korvane::bench
