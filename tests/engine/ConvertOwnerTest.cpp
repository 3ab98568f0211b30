#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "platform/posix/PosixFileSystem.h"
#include "tests/engine/Installation.h"
#include "tests/support/ScopedTmpfs.h"

namespace korvane::test {
namespace {

struct OwnerCase {
  const char* what;
  bool oldOnOwnVolume;  // every move then copies
};

void PrintTo(const OwnerCase& c, std::ostream* out) { *out << c.what; }

class ConvertOwnerTest : public testing::TestWithParam<OwnerCase> {};

struct stat Status(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

TEST_P(ConvertOwnerTest, KeepsTheOwnerAndPermissionsOfAnotherUsersGhosts) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may convert another user's ghosts";
  std::optional<ScopedTmpfs> volume;
  if (GetParam().oldOnOwnVolume) {
    volume.emplace(1 << 20);
    if (!volume->Mounted()) GTEST_SKIP() << volume->WhyNot();
  }
  PosixFileSystem fs;
  Installation at(fs);
  if (volume) at.state.oldRoot = volume->Path();
  WriteBytes(at.Old("ghosts", "bigmap01.grec"), "bigmap01 2\r\n");
  WriteBytes(at.Old("ghosts", "bigmap01.boo_01"), "ral boo");
  for (const char* name : {"bigmap01.grec", "bigmap01.boo_01"}) {
    ASSERT_EQ(chown(at.Old("ghosts", name).c_str(), 1234, 5678), 0);
    ASSERT_EQ(chmod(at.Old("ghosts", name).c_str(), 0440), 0);
  }
  at.converter.OnConvert();
  ASSERT_TRUE(at.converter.LastReport().SafeToDelete()) << at.events.Problems();

  struct Expected {
    const char* name;
    mode_t mode;  // a rewritten ghost gets its owner's write permission
    const char* bytes;
  };
  for (const Expected& e : {Expected{"bigmap01_tv_ral.grec", 0640, "bigmaptv_ral_01 2\r\n"},
                            Expected{"bigmaptv_ral_01.boo_01", 0440, "ral boo"}}) {
    SCOPED_TRACE(e.name);
    const struct stat status = Status(at.New(e.name));
    EXPECT_EQ(status.st_uid, 1234u);
    EXPECT_EQ(status.st_gid, 5678u);
    EXPECT_EQ(status.st_mode & 07777, e.mode);
    EXPECT_EQ(ReadBytes(at.New(e.name)), e.bytes);
  }
}

// The copies of one batch are made in one folder: each still gets its own ghost's permissions
// and, where the program may give them, its owner and group, whatever the copy before it needed.
TEST(ConvertOwnerTest, EachGhostOfABatchKeepsItsOwnPermissionsAndOwner) {
  struct Ghost {
    const char* name;
    mode_t mode;  // before; after, with its owner's write permission
    uid_t owner;  // given only by root
    gid_t group;
  };
  const uid_t me = geteuid();
  const gid_t myGroup = getegid();
  const Ghost ghosts[] = {
      {"a01", 0644, me, myGroup},  {"b01", 0666, me, myGroup},   {"c01", 0644, 1234, 5678},
      {"d01", 0644, me, myGroup},  {"e01", 0600, 1234, myGroup}, {"f01", 0666, me, 5678},
      {"g01", 04644, me, myGroup}, {"h01", 0444, me, myGroup},
  };
  const bool root = me == 0;
  // The system's mask takes bits away from every new file: a copy must give them back.
  const mode_t mask = umask(022);
  PosixFileSystem fs;
  Installation at(fs);
  for (const Ghost& ghost : ghosts) {
    const std::string path = at.Old("ghosts", std::string(ghost.name) + ".grec");
    WriteBytes(path, std::string(ghost.name) + " 2\r\n");
    if (root) {
      ASSERT_EQ(chown(path.c_str(), ghost.owner, ghost.group), 0);
    }
    ASSERT_EQ(chmod(path.c_str(), ghost.mode), 0);
  }
  at.converter.OnConvert();
  umask(mask);
  ASSERT_TRUE(at.converter.LastReport().SafeToDelete()) << at.events.Problems();
  for (const Ghost& ghost : ghosts) {
    SCOPED_TRACE(ghost.name);
    const struct stat status = Status(at.New(std::string(ghost.name) + "_tv_ral.grec"));
    EXPECT_EQ(status.st_mode & 07777, ghost.mode | S_IWUSR);
    if (!root) continue;
    EXPECT_EQ(status.st_uid, ghost.owner);
    EXPECT_EQ(status.st_gid, ghost.group);
  }
}

INSTANTIATE_TEST_SUITE_P(Volumes, ConvertOwnerTest,
                         testing::Values(OwnerCase{"one volume", false},
                                         OwnerCase{"old root on a volume of its own", true}));

}  // namespace
}  // namespace korvane::test
