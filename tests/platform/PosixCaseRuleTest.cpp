#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/NativeFileSystem.h"
#include "tests/support/ExternalTool.h"
#include "tests/support/ImageVolume.h"
#include "tests/support/ScopedTmpfs.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test::ImageVolume;
using test::WriteBytes;
using Kind = ImageVolume::Kind;

// The rule asked of an existing empty folder and of folders not made yet below it, then seen in
// what the folder does with a name written in one case and looked up in another.
void ExpectCaseRule(const std::string& folder, bool ignoresCase) {
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  for (const std::string& asked : {folder, folder + "/ghosts", folder + "/ghosts/deeper"}) {
    bool ignore = !ignoresCase;
    EXPECT_EQ(files->NamesIgnoreCase(asked, ignore), kSuccess) << asked;
    EXPECT_EQ(ignore, ignoresCase) << asked;
  }
  WriteBytes(folder + "/Dup.grec", "ghost");
  EXPECT_EQ(fs::exists(folder + "/dup.grec"), ignoresCase) << "the volume does otherwise";
}

struct VolumeCase {
  Kind kind;
  bool ignoresCase;
};

void PrintTo(const VolumeCase& volume, std::ostream* out) { *out << test::NameOf(volume.kind); }

class CaseRuleTest : public testing::TestWithParam<VolumeCase> {};

// FUSE drivers do not say: their answer comes from the names already on the volume, here the
// new installation's own folders above the ghost folder.
TEST_P(CaseRuleTest, IsTheVolumesAndHoldsForFoldersNotMadeYet) {
  ImageVolume volume(GetParam().kind);
  if (!volume.Mounted()) GTEST_SKIP() << volume.WhyNot();
  fs::create_directories(volume / "new/system");

  ExpectCaseRule(volume / "new/system", GetParam().ignoresCase);
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, CaseRuleTest,
    testing::Values(VolumeCase{Kind::kExt4, false}, VolumeCase{Kind::kVfat, true},
                    VolumeCase{Kind::kExfat, true}, VolumeCase{Kind::kExfatFuse, true},
                    VolumeCase{Kind::kVfatFuse, true}, VolumeCase{Kind::kExt4Fuse, false}),
    [](const testing::TestParamInfo<VolumeCase>& info) {
      return std::string(test::NameOf(info.param.kind));
    });

TEST(CaseRule, TmpfsTellsCaseApart) {
  test::ScopedTmpfs tmpfs(1 << 20);
  if (!tmpfs.Mounted()) GTEST_SKIP() << tmpfs.WhyNot();
  fs::create_directories(tmpfs / "new/system");

  ExpectCaseRule(tmpfs / "new/system", false);
}

// ext4 folds case only in the folders marked so, and in the folders made in them.
TEST(CaseRule, FollowsAFolderMarkedToFoldCase) {
  ImageVolume volume(Kind::kExt4Casefold);
  if (!volume.Mounted()) GTEST_SKIP() << volume.WhyNot();
  fs::create_directories(volume / "folded");
  fs::create_directories(volume / "plain");
  const std::string log = volume / "chattr.log";
  ASSERT_EQ(test::RunTool({"chattr", "+F", volume / "folded"}, log), 0) << test::ReadBytes(log);

  ExpectCaseRule(volume / "folded", true);
  ExpectCaseRule(volume / "plain", false);
}

TEST(CaseRule, IsNotKnownBelowAFile) {
  test::TempDir dir;
  WriteBytes(dir / "file", "x");
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  bool ignore = false;

  EXPECT_EQ(files->NamesIgnoreCase(dir / "file/ghosts", ignore), kNotFolder);
  EXPECT_TRUE(ignore);
}

}  // namespace
}  // namespace korvane
