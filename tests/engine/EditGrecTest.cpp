#include <gtest/gtest.h>
#include <cerrno>

#include <filesystem>

#include "platform/posix/PosixFileSystem.h"
#include "tests/engine/Installation.h"

namespace korvane::test {
namespace {

using Kind = EditOutcome::Kind;
namespace stdfs = std::filesystem;

class EditGrecTest : public testing::Test {
 protected:
  EditOutcome Edit(const std::string& bytes, const std::string& tag = "ral") {
    WriteBytes(path, bytes);
    return at.converter.EditGrec(path, tag);
  }

  PosixFileSystem fs;
  Installation at{fs};
  std::string path = at.New("ghost_tv_ral.grec");
};

TEST_F(EditGrecTest, RewritesTheWorkedExample) {
  EXPECT_EQ(Edit("bigmap01 2 17\r\n").kind, Kind::kRewritten);
  EXPECT_EQ(ReadBytes(path), "bigmaptv_ral_01 2 17\r\n");
  EXPECT_EQ(ListNames(at.New("")), std::vector<std::string>{"ghost_tv_ral.grec"});
}

TEST_F(EditGrecTest, KeepsEveryByteOfALongFile) {
  std::string rest = " ";
  for (int i = 0; rest.size() < 5000; ++i)
    if (char c = static_cast<char>(i % 256); c != '\n') rest.push_back(c);  // NUL, Ctrl-Z, CR
  rest += "\r\nend\r\n";
  EXPECT_EQ(Edit("bigmap01" + rest, "sib").kind, Kind::kRewritten);
  EXPECT_EQ(ReadBytes(path), "bigmaptv_sib_01" + rest);
}

TEST_F(EditGrecTest, RewritesAReadOnlyFileAndLeavesItWritable) {
  WriteBytes(path, "bigmap01 2\r\n");
  stdfs::permissions(path, stdfs::perms::owner_read | stdfs::perms::group_read);
  EXPECT_EQ(at.converter.EditGrec(path, "ral").kind, Kind::kRewritten);
  EXPECT_EQ(ReadBytes(path), "bigmaptv_ral_01 2\r\n");
  EXPECT_NE(stdfs::status(path).permissions() & stdfs::perms::owner_write, stdfs::perms::none);
}

TEST_F(EditGrecTest, InsertsTheTagAgainOnASecondRewrite) {
  Edit("bigmap01 2 17\r\n");
  EXPECT_EQ(at.converter.EditGrec(path, "ral").kind, Kind::kRewritten);
  EXPECT_EQ(ReadBytes(path), "bigmaptv_ral_tv_ral_01 2 17\r\n");
}

TEST_F(EditGrecTest, LeavesATextWithoutAFirstWordUntouched) {
  for (const std::string bytes : {"bigmap01\n2\n", "x 2\n", ""}) {
    EXPECT_EQ(Edit(bytes).kind, Kind::kSkipped) << bytes;
    EXPECT_EQ(ReadBytes(path), bytes);
  }
}

TEST_F(EditGrecTest, NeverFollowsASymbolicLink) {
  const std::string target = at.dir / "elsewhere.txt";
  WriteBytes(target, "bigmap01 2\n");
  stdfs::create_directories(at.New(""));
  stdfs::create_symlink(target, path);
  const EditOutcome outcome = at.converter.EditGrec(path, "ral");
  EXPECT_EQ(outcome.kind, Kind::kFailed);
  EXPECT_NE(outcome.error, kSuccess);
  EXPECT_EQ(ReadBytes(target), "bigmap01 2\n");
  EXPECT_TRUE(stdfs::is_symlink(path));
  EXPECT_EQ(ListNames(at.New("")), std::vector<std::string>{"ghost_tv_ral.grec"});
}

TEST_F(EditGrecTest, ReportsAMissingFile) {
  const EditOutcome outcome = at.converter.EditGrec(path, "ral");
  EXPECT_EQ(outcome.kind, Kind::kFailed);
  EXPECT_EQ(outcome.error, ENOENT);
  EXPECT_EQ(at.state.Console(), "");
  EXPECT_TRUE(at.ui.calls.empty());
}

}  // namespace
}  // namespace korvane::test
