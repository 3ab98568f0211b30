#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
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
  int ignoredCalls;  // the first calls, whose outcome the run does not depend on
};

constexpr std::array<OpCase, 6> kOps = {{
    // The first search only looks for the destination folder: when it fails the folder is made
    // as if missing. A pass whose search fails is reported: its ghosts stay where they are.
    {Op::kFind, "Find", true, 1},
    {Op::kMove, "Move", true, 0},
    // Without the destination folder every move fails.
    {Op::kMakeFolder, "MakeFolder", true, 0},
    // Ignored: the rewrite goes on and succeeds.
    {Op::kSetNormalAttributes, "SetNormalAttributes", false, 0},
    {Op::kReadAll, "ReadAll", true, 0},
    {Op::kReplaceContent, "ReplaceContent", true, 0},
}};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The pattern of the pass that meets a ghost: its folder and its kind in lower case.
std::string PassPattern(const Ghost& ghost) {
  const stdfs::path path(ghost.oldPath);
  std::string kind = path.extension().string();
  std::transform(kind.begin(), kind.end(), kind.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return path.parent_path().string() + "/*" + kind;
}

// Each ghost is in exactly one place with the right bytes: untouched in the old folder with its
// move or its pass's search reported, converted in the new one, or moved with its text as it was
// and reported as not edited. Nothing else is left anywhere.
void ExpectEveryGhostOnce(const Installation& at, const std::vector<Ghost>& ghosts) {
  const std::string& console = at.state.Console();
  std::vector<std::string> expected = {"old/ghosts/readme.txt"};
  for (const Ghost& ghost : ghosts) {
    const bool atOld = stdfs::exists(ghost.oldPath);
    const bool atNew = stdfs::exists(ghost.newPath);
    ASSERT_NE(atOld, atNew) << ghost.oldPath;
    if (atOld) {
      EXPECT_EQ(ReadBytes(ghost.oldPath), ghost.bytes);
      EXPECT_TRUE(Contains(console, "*Error* : \"" + ghost.oldPath + "\" -> ") ||
                  Contains(console, "*Error* : \"" + PassPattern(ghost) + "\" -> "))
          << ghost.oldPath;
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
        ExpectEveryGhostOnce(at, ghosts);
        const bool raises = kOps[i].raisesErrorFlag && n > kOps[i].ignoredCalls;
        EXPECT_EQ(at.state.errorFlag, raises);
        EXPECT_EQ(Contains(at.ui.calls.back().text, "There was/were error(s)"), raises);
      }
    }
  }
}

}  // namespace
}  // namespace korvane::test
