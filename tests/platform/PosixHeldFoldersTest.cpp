/*
 * Runs the same file-system calls on two equal trees, first without a folder hold and then with
 * one, and compares the codes and the names left behind. Within a round the calls share one tree,
 * so each starts from what the earlier ones left and their order matters. A second test moves a
 * folder by other means while a hold is alive, then goes on using its old path.
 */
#include <errno.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// One call on a tree, and what it gave.
struct Step {
  const char* name;
  std::function<ErrorCode(FileSystem& files, const TempDir& dir)> call;
};

// Calls that reach folders before and after they exist, the root, a relative name, names taken
// and names gone: under a hold they give what they give without one, and leave the same tree.
TEST(PosixHeldFolders, GiveTheOutcomesOfWholePaths) {
  // The first step asks for "new" while it is missing and the next one makes it, so a hold that
  // went on remembering the failed lookup would give other codes from there on.
  const std::vector<Step> steps = {
      {"status in a folder not made yet",
       [](FileSystem& f, const TempDir& d) {
         EntryStatus status;
         return f.Status(d / "new/a.grec", status);
       }},
      {"make it", [](FileSystem& f, const TempDir& d) { return f.MakeFolder(d / "new"); }},
      {"rename into it",
       [](FileSystem& f, const TempDir& d) {
         return f.Rename(d / "old/a.grec", d / "new/a.grec");
       }},
      {"rename onto a taken name",
       [](FileSystem& f, const TempDir& d) {
         return f.Rename(d / "old/b.grec", d / "new/a.grec");
       }},
      {"status of the moved file",
       [](FileSystem& f, const TempDir& d) {
         EntryStatus status;
         const ErrorCode code = f.Status(d / "new/a.grec", status);
         // A step can hand back only a code, so a wrong kind is turned into one; otherwise it
         // would slip through the comparison.
         return code == kSuccess && status.kind != EntryStatus::Kind::kFile ? ErrorCode(kNotRegular)
                                                                            : code;
       }},
      {"read it",
       [](FileSystem& f, const TempDir& d) {
         std::unique_ptr<SourceFile> source;
         return f.OpenSource(d / "new/a.grec", source);
       }},
      {"flush its folder",
       [](FileSystem& f, const TempDir& d) { return f.FlushFolder(d / "new"); }},
      {"remove", [](FileSystem& f, const TempDir& d) { return f.Remove(d / "old/b.grec"); }},
      {"remove again", [](FileSystem& f, const TempDir& d) { return f.Remove(d / "old/b.grec"); }},
      {"exists, through a file",
       [](FileSystem& f, const TempDir& d) { return f.EntryExists(d / "new/a.grec/x"); }},
      {"the root", [](FileSystem& f, const TempDir&) { return f.EntryExists("/"); }},
      {"a relative name", [](FileSystem& f, const TempDir&) { return f.EntryExists("no-such"); }},
  };
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  std::vector<std::vector<ErrorCode>> outcomes;
  std::vector<std::vector<std::string>> trees;
  for (const bool held : {false, true}) {
    TempDir dir;
    WriteBytes(dir / "old/a.grec", "a");
    WriteBytes(dir / "old/b.grec", "b");
    // Declared after the tree, so it is released before the tree at the end of each round.
    const std::unique_ptr<FolderHold> hold = held ? files->HoldFolders() : nullptr;
    // Were the hold null in the second round, both rounds would run alike and the comparison would
    // show nothing.
    ASSERT_EQ(hold != nullptr, held);
    std::vector<ErrorCode>& codes = outcomes.emplace_back();
    for (const Step& step : steps) codes.push_back(step.call(*files, dir));
    std::vector<std::string>& tree = trees.emplace_back();
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
      tree.push_back(fs::relative(entry.path(), dir.Path()).string());
    // Directory iteration has no fixed order, so the names are sorted before the two trees are
    // compared.
    std::sort(tree.begin(), tree.end());
  }
  // Round 0, without a hold, is the yardstick for round 1; no step has an expected code of its
  // own.
  for (std::size_t at = 0; at < steps.size(); ++at)
    EXPECT_EQ(outcomes[1][at], outcomes[0][at]) << steps[at].name;
  EXPECT_EQ(trees[1], trees[0]);
}

// A folder moved while held: the batch's calls all reach it, where it is now.
TEST(PosixHeldFolders, KeepReachingAFolderMovedMeanwhile) {
  TempDir dir;
  WriteBytes(dir / "old/a.grec", "a");
  WriteBytes(dir / "old/b.grec", "b");
  fs::create_directories(dir / "new");
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  const std::unique_ptr<FolderHold> hold = files->HoldFolders();
  ASSERT_EQ(files->Rename(dir / "old/a.grec", dir / "new/a.grec"), kSuccess);
  // Done through the standard library, not through `files`, so nothing tells the hold that the
  // path has changed.
  fs::rename(dir / "new", dir / "moved");
  ASSERT_EQ(files->Rename(dir / "old/b.grec", dir / "new/b.grec"), kSuccess);
  EXPECT_EQ(files->FlushFolder(dir / "new"), kSuccess);
  EXPECT_EQ(ReadBytes(dir / "moved/a.grec"), "a");
  EXPECT_EQ(ReadBytes(dir / "moved/b.grec"), "b");
  // The second rename must not have made a fresh "new" to put its file in.
  EXPECT_FALSE(fs::exists(dir / "new"));
}

}  // namespace
}  // namespace korvane
