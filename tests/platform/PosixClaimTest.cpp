#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/platform/SystemCallFilter.h"
#include "tests/support/ImageVolume.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::ImageVolume;
using test::KillPoint;
using test::ListNames;
using test::ReadBytes;
using test::WriteBytes;

// Where neither renameat2's flags nor hard links work, a move claims its new name first: a
// volume that lacks both for real, or a folder whose system calls answer as if.
struct ClaimVolume {
  const char* name;
  std::optional<ImageVolume::Kind> image;  // none: a temporary folder, the calls filtered
  bool movesFolders;  // renames a folder over an empty one; fusefat refuses (EPERM)
};

void PrintTo(const ClaimVolume& volume, std::ostream* out) { *out << volume.name; }

// A ghost as the old installation holds it: a file or a folder.
struct Ghost {
  const char* name;
  const char* content;  // nullptr: an empty folder
};

// Each kind of ghost, among them those that look like a claim: an empty file, an empty folder.
const Ghost kGhosts[] = {{"a.grec", "ghost"}, {"empty.grec", ""}, {"folder.grec", nullptr}};

// Runs in a child process: the move of one ghost, killed at `point`.
void MoveKilledAt(const std::string& from, const std::string& to, KillPoint point) {
  if (!test::ImitateFileSystemWithout({.renameFlags = true, .hardLinks = true}) ||
      !test::KillAt(point)) {
    fprintf(stderr, "cannot install the system-call filter\n");
    _exit(1);
  }
  NativeFileSystem()->Move(from, to);
  _exit(1);
}

class ClaimTest : public testing::TestWithParam<ClaimVolume> {
 protected:
  void SetUp() override {
    if (GetParam().image) {
      volume_ = std::make_unique<ImageVolume>(*GetParam().image);
      if (!volume_->Mounted()) GTEST_SKIP() << volume_->WhyNot();
      root_ = volume_->Path();
    } else {
      dir_ = std::make_unique<test::TempDir>();
      root_ = dir_->Path();
    }
    fs::create_directories(root_ + "/new");
  }

  std::string Old(const Ghost& ghost) const { return root_ + "/old/" + ghost.name; }
  std::string New(const Ghost& ghost) const { return root_ + "/new/tv_" + ghost.name; }

  void MakeGhost(const Ghost& ghost) const {
    if (ghost.content == nullptr)
      fs::create_directories(Old(ghost));
    else
      WriteBytes(Old(ghost), ghost.content);
  }

  // Whether the ghost is whole at path.
  static bool Whole(const Ghost& ghost, const std::string& path) {
    if (ghost.content == nullptr) return fs::is_directory(path) && fs::is_empty(path);
    return fs::is_regular_file(path) && ReadBytes(path) == ghost.content;
  }

  // The ghosts that the volume can move.
  static std::vector<Ghost> Ghosts() {
    std::vector<Ghost> ghosts;
    for (const Ghost& ghost : kGhosts)
      if (ghost.content != nullptr || GetParam().movesFolders) ghosts.push_back(ghost);
    return ghosts;
  }

  // The names the ghosts have in the new folder.
  static std::vector<std::string> NewNames() {
    std::vector<std::string> names;
    for (const Ghost& ghost : Ghosts()) names.push_back(std::string("tv_") + ghost.name);
    return names;
  }

  // Moves the ghost from the old folder into the new one in a child process killed at `point`.
  void KillMove(const Ghost& ghost, KillPoint point) const {
    EXPECT_EXIT(MoveKilledAt(Old(ghost), New(ghost), point), testing::KilledBySignal(SIGSYS), "");
  }

  const std::unique_ptr<FileSystem> files_ = NativeFileSystem();
  std::unique_ptr<ImageVolume> volume_;
  std::unique_ptr<test::TempDir> dir_;
  std::string root_;
};

// A kill between the claim and the rename leaves the claim under the new name; the cleanup of
// the new folder takes it away, and the move then goes through.
TEST_P(ClaimTest, AClaimAKillLeftIsRemovedAndTheNameTakenAgain) {
  for (const Ghost& ghost : Ghosts()) {
    SCOPED_TRACE(ghost.name);
    MakeGhost(ghost);
    KillMove(ghost, KillPoint::kPlainRename);
    ASSERT_TRUE(fs::exists(New(ghost))) << "no claim was left";

    files_->RemoveTemporaries(root_ + "/new");
    EXPECT_FALSE(fs::exists(New(ghost)));
    EXPECT_TRUE(Whole(ghost, Old(ghost)));

    EXPECT_EQ(files_->Move(Old(ghost), New(ghost)), kSuccess);
    EXPECT_TRUE(Whole(ghost, New(ghost)));
    EXPECT_FALSE(fs::exists(Old(ghost)));
  }
  EXPECT_EQ(ListNames(root_ + "/new"), NewNames());
}

// A kill after the rename, before the claim's record goes: the ghost is in its new place, and
// stays there even when it is as empty as a claim.
TEST_P(ClaimTest, AGhostMovedBeforeTheKillStays) {
  for (const Ghost& ghost : Ghosts()) {
    SCOPED_TRACE(ghost.name);
    MakeGhost(ghost);
    KillMove(ghost, KillPoint::kUnlink);
    ASSERT_FALSE(fs::exists(Old(ghost))) << "the kill came before the rename";

    files_->RemoveTemporaries(root_ + "/new");
    EXPECT_TRUE(Whole(ghost, New(ghost)));
  }
  EXPECT_EQ(ListNames(root_ + "/new"), NewNames());
}

// Once the entry a record names is no longer an empty claim of a move that never took place, it
// stays: the source went elsewhere, or the name was written to. An empty file and an empty folder
// with no record always stay.
TEST_P(ClaimTest, NothingButAClaimIsRemoved) {
  const Ghost moved{"moved.grec", ""}, written{"written.grec", ""};
  for (const Ghost& ghost : {moved, written}) {
    MakeGhost(ghost);
    KillMove(ghost, KillPoint::kPlainRename);
  }
  fs::create_directories(root_ + "/elsewhere");
  fs::rename(Old(moved), root_ + "/elsewhere/moved.grec");
  WriteBytes(New(written), "game data");
  WriteBytes(root_ + "/new/empty.grec", "");
  fs::create_directories(root_ + "/new/empty folder");

  files_->RemoveTemporaries(root_ + "/new");
  EXPECT_EQ(
      ListNames(root_ + "/new"),
      (std::vector<std::string>{"empty folder", "empty.grec", "tv_moved.grec", "tv_written.grec"}));
  EXPECT_EQ(ReadBytes(New(written)), "game data");
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, ClaimTest,
    testing::Values(ClaimVolume{"filtered", std::nullopt, true},
                    ClaimVolume{"exfat_fuse", ImageVolume::Kind::kExfatFuse, true},
                    ClaimVolume{"fusefat", ImageVolume::Kind::kVfatFuse, false}),
    [](const testing::TestParamInfo<ClaimVolume>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
