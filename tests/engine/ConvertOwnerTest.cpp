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
  ASSERT_FALSE(at.state.errorFlag) << at.state.Console();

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

INSTANTIATE_TEST_SUITE_P(Volumes, ConvertOwnerTest,
                         testing::Values(OwnerCase{"one volume", false},
                                         OwnerCase{"old root on a volume of its own", true}));

}  // namespace
}  // namespace korvane::test
