#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "platform/NativeFileSystem.h"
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

constexpr std::array<OpCase, 7> kOps = {{
    // A search for one of the installation's folders that fails leaves its name as written; a
    // pass whose search fails is reported: its ghosts stay where they are.
    {Op::kFind, "Find", true},
    {Op::kRename, "Rename", true},
    // A rewritten copy that cannot be made leaves the text as it was, reported.
    {Op::kCreateCopy, "CreateCopy", true},
    {Op::kFlushCopies, "FlushCopies", true},
    {Op::kRemove, "Remove", true},
    // Without the destination folder every move fails.
    {Op::kMakeFolder, "MakeFolder", true},
    // A folder that cannot be locked at all is converted unlocked.
    {Op::kLockFolder, "LockFolder", false},
}};

// The listing of the new ghost folder, which only spares looking at each new name: without it,
// each name is looked at.
bool IsListing(const std::string& pattern) {
  return pattern.ends_with(std::string(1, kSeparator) + "*");
}

// Whether the n-th call of an operation, failing, must raise the error flag; only a pass's search
// for ghosts (a pattern with a wildcard) does among the searches.
bool Raises(const OpCase& op, int n, const std::vector<std::string>& findPatterns) {
  if (op.op != Op::kFind) return op.raisesErrorFlag;
  const std::string& pattern = findPatterns[static_cast<std::size_t>(n - 1)];
  return pattern.find('*') != std::string::npos && !IsListing(pattern);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The pattern of the pass that meets a ghost: its folder and its kind in lower case.
std::string PassPattern(const Ghost& ghost) {
  const stdfs::path path = PathOf(ghost.oldPath);
  std::string kind = path.extension().string();
  std::transform(kind.begin(), kind.end(), kind.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return Utf8(path.parent_path()) + kSeparator + "*" + kind;
}

// Each ghost is in exactly one place with the right bytes: untouched in the old folder with its
// move or its pass's search reported, converted in the new one, or moved with its text as it was
// and reported as not edited. Nothing else is left anywhere.
void ExpectEveryGhostOnce(const Installation& at, const std::vector<Ghost>& ghosts) {
  const std::string& console = at.state.Console();
  std::vector<std::string> expected = {"old/ghosts/readme.txt"};
  for (const Ghost& ghost : ghosts) {
    const bool atOld = stdfs::exists(PathOf(ghost.oldPath));
    const bool atNew = stdfs::exists(PathOf(ghost.newPath));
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
    expected.push_back(at.Relative(PathOf(atOld ? ghost.oldPath : ghost.newPath)));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(at.AllFiles(), expected);
}

TEST(ConvertFaultTest, LosesNoGhostWhicheverCallFails) {
  std::array<int, kOps.size()> calls{};
  std::vector<std::string> findPatterns;
  {
    const std::unique_ptr<FileSystem> nativeReal = NativeFileSystem();
    FileSystem& real = *nativeReal;
    FaultInjectingFileSystem fs(real);
    Installation at(fs);
    at.MakeMixedInstallation();
    at.converter.OnConvert();
    ASSERT_FALSE(at.state.errorFlag);
    for (std::size_t i = 0; i < kOps.size(); ++i) {
      calls[i] = fs.Calls(kOps[i].op);
      EXPECT_GT(calls[i], 0) << kOps[i].name;
    }
    findPatterns = fs.FindPatterns();
  }

  for (std::size_t i = 0; i < kOps.size(); ++i) {
    for (int n = 1; n <= calls[i]; ++n) {
      for (const ErrorCode code : {kInputOutput, kDiskFull}) {
        SCOPED_TRACE(std::string(kOps[i].name) + " call " + std::to_string(n) + " fails with " +
                     code.Text());
        const std::unique_ptr<FileSystem> nativeReal = NativeFileSystem();
        FileSystem& real = *nativeReal;
        FaultInjectingFileSystem fs(real);
        fs.FailNth(kOps[i].op, n, code);
        Installation at(fs);
        const std::vector<Ghost> ghosts = at.MakeMixedInstallation();
        at.converter.OnConvert();
        ExpectEveryGhostOnce(at, ghosts);
        const bool raises = Raises(kOps[i], n, findPatterns);
        EXPECT_EQ(at.state.errorFlag, raises);
        EXPECT_EQ(Contains(at.ui.calls.back().text, "There was/were error(s)"), raises);
      }
    }
  }
}

// An exception from any call (memory that could not be had) is one error line; the run goes on
// and ends with its summary. A call for a whole batch of copies fails each copy of the batch
// instead, as when it fails.
TEST(ConvertFaultTest, LosesNoGhostWhicheverCallThrows) {
  std::array<int, kOps.size()> calls{};
  std::vector<std::string> findPatterns;
  {
    const std::unique_ptr<FileSystem> native = NativeFileSystem();
    FileSystem& real = *native;
    FaultInjectingFileSystem fs(real);
    Installation at(fs);
    at.MakeMixedInstallation();
    at.converter.OnConvert();
    for (std::size_t i = 0; i < kOps.size(); ++i) calls[i] = fs.Calls(kOps[i].op);
    findPatterns = fs.FindPatterns();
  }

  for (std::size_t i = 0; i < kOps.size(); ++i) {
    if (kOps[i].op == Op::kFlushCopies) continue;
    for (int n = 1; n <= calls[i]; ++n) {
      if (kOps[i].op == Op::kFind && IsListing(findPatterns[static_cast<std::size_t>(n - 1)]))
        continue;
      SCOPED_TRACE(std::string(kOps[i].name) + " call " + std::to_string(n) + " throws");
      const std::unique_ptr<FileSystem> native = NativeFileSystem();
      FileSystem& real = *native;
      FaultInjectingFileSystem fs(real);
      fs.ThrowNth(kOps[i].op, n);
      Installation at(fs);
      const std::vector<Ghost> ghosts = at.MakeMixedInstallation();
      ASSERT_NO_THROW(at.converter.OnConvert());
      ExpectEveryGhostOnce(at, ghosts);
      EXPECT_TRUE(at.state.errorFlag);
      EXPECT_TRUE(Contains(at.ui.calls.back().text, "There was/were error(s)"));
      const std::string& console = at.state.Console();
      const std::string reason = "\" -> " + ErrorCode(kOutOfMemory).Text() + "\r\n";
      const std::size_t line = console.find(reason);
      ASSERT_NE(line, std::string::npos) << console;
      EXPECT_EQ(console.find(reason, line + 1), std::string::npos) << console;
      EXPECT_TRUE(Contains(console, "OK ... Waiting for user ..."));
      // A move that threw names its ghost, which is still where it was.
      if (kOps[i].op == Op::kRename || kOps[i].op == Op::kRemove) {
        const std::size_t start = console.rfind("*Error* : \"", line) + 11;
        const std::string subject = console.substr(start, line - start);
        EXPECT_TRUE(std::any_of(ghosts.begin(), ghosts.end(), [&](const Ghost& g) {
          return g.oldPath == subject;
        })) << subject;
        EXPECT_TRUE(stdfs::exists(subject)) << subject;
      }
    }
  }
}

}  // namespace
}  // namespace korvane::test
