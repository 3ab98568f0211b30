/*
 * Checks that a move which has to write a new file carries over the metadata a plain rename would
 * have kept: owner, group, permission bits, extended attributes and ACL. Each case prepares a
 * source in a temporary folder, moves it with Move or MoveRewritten, and inspects what landed. A
 * tmpfs mount or a FAT image plays the other volume. Where root, a mount or the attribute tools
 * are missing, the cases skip instead of failing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/platform/UpperCase.h"
#include "tests/support/ExternalTool.h"
#include "tests/support/FileAttributes.h"
#include "tests/support/ImageVolume.h"
#include "tests/support/ScopedTmpfs.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

using test::Attribute;
using test::ImageVolume;
using test::ReadBytes;
using test::ScopedTmpfs;
using test::Status;
using test::TempDir;
using test::UpperCase;
using test::WriteBytes;

// 8 MiB, far more than the short file and its attributes need, so a full volume does not disturb
// the result.
constexpr std::size_t kRoomy = 8 << 20;
// Another user and group than root's, present on every system.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// Gives a file a small and a large extended attribute, and an ACL that lets another user read it;
// false when the tools could not (packages attr and acl).
bool GiveAttributes(const std::string& path, const std::string& log) {
  // The chain stops at the first tool that fails, so after a false result the file may hold only
  // some of the attributes.
  return test::RunTool({"setfattr", "-n", "user.origin", "-v", "old installation", path}, log) ==
             0 &&
         test::RunTool({"setfattr", "-n", "user.large", "-v", std::string(3000, 'x'), path}, log) ==
             0 &&
         test::RunTool({"setfacl", "-m", "u:daemon:r", path}, log) == 0;
}

// Where the source and the destination of a move are, and how it moves.
enum class Place { kSameVolume, kOtherVolume };
// One way for a move to end in a newly written file. A plain move on the same volume is not in the
// table: it can be a rename, which keeps the inode and its metadata with it.
struct CopyCase {
  const char* name;
  Place place;
  bool rewritten;
};

TEST(PosixCopyMetadata, EveryNewCopyKeepsTheOwnerExtendedAttributesAndAcl) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  for (const CopyCase& copy :
       {CopyCase{"rewritten on its volume", Place::kSameVolume, true},
        CopyCase{"rewritten to another volume", Place::kOtherVolume, true},
        CopyCase{"copied as it is to another volume", Place::kOtherVolume, false}}) {
    SCOPED_TRACE(copy.name);
    TempDir dir;
    ScopedTmpfs other(kRoomy);
    // GTEST_SKIP leaves the whole test, not just this round. The case that needs no second volume
    // comes first, so it has been checked by then.
    if (copy.place == Place::kOtherVolume && !other.Mounted()) GTEST_SKIP() << other.WhyNot();
    const std::string from = dir / "a.grec";
    const std::string to = copy.place == Place::kOtherVolume ? other / "b.grec" : dir / "b.grec";
    WriteBytes(from, "a ghost");
    ASSERT_EQ(chmod(from.c_str(), 0640), 0);
    // The test runs as root, so a copy that lost its owner would belong to root; a source owned by
    // root could not show that.
    ASSERT_EQ(chown(from.c_str(), kNobody, kNogroup), 0);
    if (!GiveAttributes(from, dir / "tools.log"))
      GTEST_SKIP() << "setfattr and setfacl (packages attr and acl) are needed";
    const std::string acl = Attribute(from, "system.posix_acl_access");
    // Without this check, a missing ACL on both sides would compare equal at the end.
    ASSERT_FALSE(acl.empty());
    const std::unique_ptr<FileSystem> files = NativeFileSystem();
    UpperCase rewrite;

    if (copy.rewritten)
      ASSERT_EQ(files->MoveRewritten(from, to, rewrite).move, kSuccess);
    else
      ASSERT_EQ(files->Move(from, to), kSuccess);

    // The upper-case text shows that the content really went through the rewrite.
    EXPECT_EQ(ReadBytes(to), copy.rewritten ? "A GHOST" : "a ghost");
    const struct stat landed = Status(to);
    EXPECT_EQ(landed.st_uid, kNobody);
    EXPECT_EQ(landed.st_gid, kNogroup);
    // With an ACL, the group bits show its mask. setfacl makes the mask the union of the group's r
    // and daemon's r, which is r, so the source is still 0640.
    EXPECT_EQ(landed.st_mode & 07777, 0640u);
    EXPECT_EQ(Attribute(to, "user.origin"), "old installation");
    EXPECT_EQ(Attribute(to, "user.large"), std::string(3000, 'x'));
    EXPECT_EQ(Attribute(to, "system.posix_acl_access"), acl);
  }
}

TEST(PosixCopyMetadata, ARewrittenReadOnlyCopyWithAnAclStillGetsItsOwnerWrite) {
  TempDir dir;
  const std::string from = dir / "a.grec";
  WriteBytes(from, "a ghost");
  // The copy is expected to gain only the owner's write bit: 0440 | 0200 = 0640.
  ASSERT_EQ(chmod(from.c_str(), 0440), 0);
  if (test::RunTool({"setfacl", "-m", "u:daemon:r", from}, dir / "tools.log") != 0)
    GTEST_SKIP() << "setfacl (package acl) is needed";
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  UpperCase rewrite;

  ASSERT_EQ(files->MoveRewritten(from, dir / "b.grec", rewrite).move, kSuccess);

  // The ACL's mask, the group bits, stays as it was.
  EXPECT_EQ(Status(dir / "b.grec").st_mode & 07777, 0640u);
  // The mode alone cannot tell: 0640 would look the same on a copy that had lost its ACL.
  EXPECT_FALSE(Attribute(dir / "b.grec", "system.posix_acl_access").empty());
}

TEST(PosixCopyMetadata, AVolumeWithoutExtendedAttributesStillTakesTheMove) {
  std::string whyNot;
  // One image that mounts is enough for the test to count; it skips only when none does, and then
  // gives the reasons gathered in whyNot.
  int mounted = 0;
  // FAT and exFAT hold no extended attributes, whichever driver mounts them.
  for (const ImageVolume::Kind kind : {ImageVolume::Kind::kVfat, ImageVolume::Kind::kExfatFuse}) {
    ImageVolume fat(kind);
    if (!fat.Mounted()) {
      whyNot += fat.WhyNot() + "\n";
      continue;
    }
    ++mounted;
    for (const bool rewritten : {true, false}) {
      SCOPED_TRACE(rewritten ? "rewritten" : "copied as it is");
      TempDir dir;
      const std::string from = dir / "a.grec";
      // Both rounds share one mounted image, so each needs its own destination name, or the second
      // would meet the file of the first.
      const std::string to = fat.Path() + (rewritten ? "/b.grec" : "/c.grec");
      WriteBytes(from, "a ghost");
      if (!GiveAttributes(from, dir / "tools.log"))
        GTEST_SKIP() << "setfattr and setfacl (packages attr and acl) are needed";
      const std::unique_ptr<FileSystem> files = NativeFileSystem();
      UpperCase rewrite;

      const ErrorCode moved =
          rewritten ? files->MoveRewritten(from, to, rewrite).move : files->Move(from, to);

      // Attributes that the destination cannot store must not turn into an error: the content
      // arrives and the source goes.
      EXPECT_EQ(moved, kSuccess);
      EXPECT_EQ(ReadBytes(to), rewritten ? "A GHOST" : "a ghost");
      EXPECT_FALSE(std::filesystem::exists(from));
    }
  }
  if (mounted == 0) GTEST_SKIP() << whyNot;
}

}  // namespace
}  // namespace korvane
