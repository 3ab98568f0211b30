#include "bench/common/EngineRun.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>

#include "bench/common/NullDoubles.h"
#include "engine/Converter.h"
#include "platform/NativeFileSystem.h"

namespace korvane::bench {

void Fail(const char* what) {
  std::cerr << what << "\n";
  std::exit(1);
}

void CheckAllConverted(const GhostTree& tree, int ghosts, bool errors, const char* who) {
  const std::filesystem::directory_iterator entries(tree.newRoot + kSeparator + "system" +
                                                    kSeparator + "ghosts");
  if (errors || std::distance(begin(entries), end(entries)) != ghosts) {
    std::cerr << who << ": ";
    Fail("not every ghost was converted");
  }
}

Stopwatch::Times TimeEngine(const GhostTree& tree, int ghosts) {
  NullUserInterface ui;
  NullSettingsStore settings;
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  Converter converter(ui, fs, settings);
  converter.state.oldRoot = tree.oldRoot;
  converter.state.newRoot = tree.newRoot;
  const Stopwatch stopwatch;
  converter.OnConvert();
  const Stopwatch::Times times = stopwatch.Elapsed();
  CheckAllConverted(tree, ghosts, converter.state.errorFlag, "engine");
  return times;
}

}  // namespace korvane::bench
