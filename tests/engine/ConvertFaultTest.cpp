#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

#include "platform/posix/PosixFileSystem.h"
#include "tests/engine/Installation.h"
#include "tests/support/FaultInjectingFileSystem.h"

namespace korvane::test {
namespace {

using Op = FaultInjectingFileSystem::Op;
namespace stdfs = std::filesystem;

struct OpCase {
  Op op;
  const char* name;
  bool raisesErrorFlag;
};

constexpr std::array<OpCase, 6> kOps = {{
    // A search that fails reads as an empty folder: its ghosts stay where they are.
    {Op::kFind, "Find", false},
    {Op::kMove, "Move", true},
    // Without the destination folder every move fails.
    {Op::kMakeFolder, "MakeFolder", true},
    // Ignored: the rewrite goes on and succeeds.
    {Op::kSetNormalAttributes, "SetNormalAttributes", false},
    {Op::kReadAll, "ReadAll", true},
    {Op::kReplaceContent, "ReplaceContent", true},
}};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each ghost is in exactly one place with the right bytes: untouched in the old folder (its move
// reported, unless its search failed), converted in the new one, or moved with its text as it
// was and reported as not edited. Nothing else is left anywhere.
void ExpectEveryGhostOnce(const Installation& at, const std::vector<Ghost>& ghosts, Op failed) {
  const std::string& console = at.state.Console();
  std::vector<std::string> expected = {"old/ghosts/readme.txt"};
  for (const Ghost& ghost : ghosts) {
    const bool atOld = stdfs::exists(ghost.oldPath);
    const bool atNew = stdfs::exists(ghost.newPath);
    ASSERT_NE(atOld, atNew) << ghost.oldPath;
    if (atOld) {
      EXPECT_EQ(ReadBytes(ghost.oldPath), ghost.bytes);
      if (failed != Op::kFind) {
        EXPECT_TRUE(Contains(console, "*Error* : \"" + ghost.oldPath + "\" -> ")) << ghost.oldPath;
      }
    } else {
      const bool notEdited =
          Contains(console, "*Error* : \"" + ghost.newPath + "\" not edited -> ");
      EXPECT_EQ(ReadBytes(ghost.newPath), notEdited ? ghost.bytes : ghost.converted);
    }
    expected.push_back(stdfs::relative(atOld ? ghost.oldPath : ghost.newPath, at.dir.Path()));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(at.AllFiles(), expected);
}

TEST(ConvertFaultTest, LosesNoGhostWhicheverCallFails) {
  std::array<int, kOps.size()> calls{};
  {
    PosixFileSystem real;
    FaultInjectingFileSystem fs(real);
    Installation at(fs);
    at.MakeMixedInstallation();
    at.converter.OnConvert();
    ASSERT_FALSE(at.state.errorFlag);
    for (std::size_t i = 0; i < kOps.size(); ++i) {
      calls[i] = fs.Calls(kOps[i].op);
      EXPECT_GT(calls[i], 0) << kOps[i].name;
    }
  }

  for (std::size_t i = 0; i < kOps.size(); ++i) {
    for (int n = 1; n <= calls[i]; ++n) {
      for (const ErrorCode code : {EIO, ENOSPC}) {
        SCOPED_TRACE(std::string(kOps[i].name) + " call " + std::to_string(n) + " fails with " +
                     std::to_string(code));
        PosixFileSystem real;
        FaultInjectingFileSystem fs(real);
        fs.FailNth(kOps[i].op, n, code);
        Installation at(fs);
        const std::vector<Ghost> ghosts = at.MakeMixedInstallation();
        at.converter.OnConvert();
        ExpectEveryGhostOnce(at, ghosts, kOps[i].op);
        EXPECT_EQ(at.state.errorFlag, kOps[i].raisesErrorFlag);
        EXPECT_EQ(Contains(at.ui.calls.back().text, "There was/were error(s)"),
                  kOps[i].raisesErrorFlag);
      }
    }
  }
}

}  // namespace
}  // namespace korvane::test
