#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "engine/Journal.h"
#include "engine/Undo.h"
#include "platform/Path.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/engine/Installation.h"
#include "tests/support/ExternalTool.h"
#include "tests/support/FileAttributes.h"
#include "tests/support/ScopedTmpfs.h"

namespace korvane::test {
namespace {

// Another user and group, given only by root.
constexpr uid_t kOwner = 1234;
constexpr gid_t kGroup = 5678;
// A time with nanoseconds, long before the run.
constexpr timespec kModified = {1600000000, 123456789};

struct VolumeCase {
  const char* what;
  bool oldOnOwnVolume;  // every move then copies, there and back
};

void PrintTo(const VolumeCase& c, std::ostream* out) { *out << c.what; }

// A run of an installation and its undo, with the journal in a state folder of the test's own.
class UndoMetadataTest : public testing::TestWithParam<VolumeCase> {
 protected:
  UndoMetadataTest() {
    setenv("XDG_STATE_HOME", (at.dir / "state").c_str(), 1);
    at.converter.WriteJournals(true);
  }
  ~UndoMetadataTest() override { unsetenv("XDG_STATE_HOME"); }

  // Puts the old root on a volume of its own where the case asks; false when it cannot.
  bool PlaceOldRoot() {
    if (!GetParam().oldOnOwnVolume) return true;
    volume.emplace(1 << 20);
    at.state.oldRoot = volume->Path();
    return volume->Mounted();
  }

  void Convert() {
    at.converter.OnConvert();
    ASSERT_TRUE(at.converter.LastReport().SafeToDelete()) << at.events.Problems();
  }

  void Undo() {
    Journal journal;
    ASSERT_EQ(ReadJournal(fs, at.converter.LastJournal(), journal), kSuccess);
    EXPECT_TRUE(UndoRun(fs, journal, false).Complete());
  }

  std::optional<ScopedTmpfs> volume;
  PosixFileSystem fs;
  Installation at{fs};
};

TEST_P(UndoMetadataTest, ARewrittenGhostGoesBackWithItsTimeOwnerAttributesAndAcl) {
  if (!PlaceOldRoot()) {
    GTEST_SKIP() << volume->WhyNot();
  }
  const bool root = geteuid() == 0;
  const std::string grec = at.Old("ghosts", "bigmap01.grec");
  WriteBytes(grec, "bigmap01 2\n");
  if (root) {
    ASSERT_EQ(chown(grec.c_str(), kOwner, kGroup), 0);
  }
  ASSERT_EQ(chmod(grec.c_str(), 0440), 0);
  const std::string log = at.dir / "tools.log";
  if (RunTool({"setfattr", "-n", "user.origin", "-v", "old installation", grec}, log) != 0 ||
      RunTool({"setfacl", "-m", "u:daemon:r", grec}, log) != 0)
    GTEST_SKIP() << "setfattr and setfacl (packages attr and acl) are needed";
  const std::string acl = Attribute(grec, "system.posix_acl_access");
  const timespec times[2] = {kModified, kModified};
  ASSERT_EQ(utimensat(AT_FDCWD, grec.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);

  ASSERT_NO_FATAL_FAILURE(Convert());
  Undo();

  EXPECT_EQ(ReadBytes(grec), "bigmap01 2\n");
  const struct stat back = Status(grec);
  EXPECT_EQ(back.st_mtim.tv_sec, kModified.tv_sec);
  EXPECT_EQ(back.st_mtim.tv_nsec, kModified.tv_nsec);
  EXPECT_EQ(back.st_mode & 07777, 0440u);
  EXPECT_EQ(Attribute(grec, "user.origin"), "old installation");
  EXPECT_EQ(Attribute(grec, "system.posix_acl_access"), acl);
  if (!root) return;
  EXPECT_EQ(back.st_uid, kOwner);
  EXPECT_EQ(back.st_gid, kGroup);
}

// The user deleted the emptied old ghost folder after the run: the undo, run as root, makes it
// again for its owner, who could not open it otherwise.
TEST_P(UndoMetadataTest, AGhostFolderDeletedAfterTheRunComesBackAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a folder to another user";
  if (!PlaceOldRoot()) {
    GTEST_SKIP() << volume->WhyNot();
  }
  const std::string grec = at.Old("ghosts", "bigmap01.grec");
  WriteBytes(grec, "bigmap01 2\n");
  const std::string folder = FolderOf(grec);
  ASSERT_EQ(chown(folder.c_str(), kOwner, kGroup), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0750), 0);
  ASSERT_NO_FATAL_FAILURE(Convert());
  ASSERT_EQ(rmdir(folder.c_str()), 0);

  Undo();

  EXPECT_EQ(ReadBytes(grec), "bigmap01 2\n");
  const struct stat made = Status(folder);
  EXPECT_EQ(made.st_uid, kOwner);
  EXPECT_EQ(made.st_gid, kGroup);
  EXPECT_EQ(made.st_mode & 07777, 0750u);
}

INSTANTIATE_TEST_SUITE_P(Volumes, UndoMetadataTest,
                         testing::Values(VolumeCase{"one volume", false},
                                         VolumeCase{"old root on a volume of its own", true}));

}  // namespace
}  // namespace korvane::test
