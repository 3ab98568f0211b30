#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/crash/Conversion.h"
#include "tests/crash/TracedRun.h"
#include "tests/support/GhostInstallation.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// A run puts on the disk what it wrote and nothing else: another program's unwritten data on the
// same volume must never hold it up. Every flush names one of the run's own files or folders,
// and no call flushes a whole volume.
TEST(OwnFlushesTest, ARunFlushesOnlyItsOwnFilesAndFolders) {
  TempDir dir;
  const GhostInstallation at = MakeInstallation(MixedGhosts(), dir / "old", dir / "new");
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  const TracedRun run = RunTraced([&] { ConvertWithJournal(at.oldRoot, at.newRoot); }, 0);
  unsetenv("XDG_STATE_HOME");
  if (!run.unsupported.empty()) GTEST_SKIP() << run.unsupported;
  ASSERT_EQ(run.failure, "");

  // Calls name files by their real paths.
  const std::string own = std::filesystem::canonical(dir.Path()).string() + "/";
  int flushes = 0;
  for (const std::string& call : run.calls) {
    const std::string name = call.substr(0, call.find('('));
    EXPECT_NE(name, "syncfs") << call;
    EXPECT_NE(name, "sync") << call;
    if (name != "fsync" && name != "fdatasync") continue;
    ++flushes;
    EXPECT_TRUE(StartsWith(call, name + "(" + own)) << call;
  }
  // The journal's lines and the new ghost folder at least.
  EXPECT_GE(flushes, 2);
}

}  // namespace
}  // namespace korvane::test
