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
  bool refusesTheRun = false;  // failing, it stops the run before any ghost moves
};

constexpr std::array<OpCase, 8> kOps = {{
    // A search for one of the installation's folders that fails leaves its name as written; a
    // pass whose search fails is reported: its ghosts stay where they are.
    {Op::kFind, "Find", true},
    {Op::kRename, "Rename", true},
    // A text that cannot be read, or whose rewritten copy cannot be made, stays where it was,
    // reported, for a rerun to convert.
    {Op::kOpenSource, "OpenSource", true},
    {Op::kCreateCopy, "CreateCopy", true},
    {Op::kFlushCopies, "FlushCopies", true},
    {Op::kRemove, "Remove", true},
    // No run goes on without its destination folder, nor unlocked.
    {Op::kMakeFolder, "MakeFolder", true, true},
    {Op::kLockFolder, "LockFolder", true, true},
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

// The pattern of the pass that meets a ghost: its folder and its kind in lower case.
std::string PassPattern(const Ghost& ghost) {
  const stdfs::path path = PathOf(ghost.oldPath);
  std::string kind = path.extension().string();
  std::transform(kind.begin(), kind.end(), kind.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return Utf8(path.parent_path()) + kSeparator + "*" + kind;
}

// Each ghost is in exactly one place with the right bytes: untouched in the old folder with its
// move or its pass's search told as failed (or the run refused), or converted in the new one; never
// moved with a text that could have been rewritten. Nothing else is left anywhere.
void ExpectEveryGhostOnce(const Installation& at, const std::vector<Ghost>& ghosts) {
  using Kind = RunEvent::Kind;
  std::vector<std::string> expected = {"old/ghosts/readme.txt"};
  for (const Ghost& ghost : ghosts) {
    const bool atOld = stdfs::exists(PathOf(ghost.oldPath));
    const bool atNew = stdfs::exists(PathOf(ghost.newPath));
    ASSERT_NE(atOld, atNew) << ghost.oldPath;
    if (atOld) {
      EXPECT_EQ(ReadBytes(ghost.oldPath), ghost.bytes);
      EXPECT_TRUE(at.converter.LastReport().outcome != ConversionReport::Outcome::kDone ||
                  at.events.About(Kind::kGhostFailed, ghost.oldPath) != nullptr ||
                  at.events.About(Kind::kSearchFailed, PassPattern(ghost)) != nullptr)
          << ghost.oldPath << testing::PrintToString(at.events.events);
    } else {
      EXPECT_EQ(ReadBytes(ghost.newPath), ghost.converted) << ghost.newPath;
    }
    expected.push_back(at.Relative(PathOf(atOld ? ghost.oldPath : ghost.newPath)));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(at.AllFiles(), expected);
}

// The events that tell of a failure for want of memory: of a ghost, a search, a folder or a text.
std::vector<RunEvent> OutOfMemory(const RecordingRunEvents& events) {
  std::vector<RunEvent> told;
  for (const RunEvent& event : events.events)
    if (event.code == kOutOfMemory || event.how.reason == kOutOfMemory ||
        event.reason == ErrorCode(kOutOfMemory).Text())
      told.push_back(event);
  return told;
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
    ASSERT_TRUE(at.converter.LastReport().SafeToDelete());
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
        const ConversionReport& report = at.converter.LastReport();
        EXPECT_EQ(report.outcome != ConversionReport::Outcome::kDone, kOps[i].refusesTheRun);
        if (kOps[i].refusesTheRun) {
          EXPECT_EQ(report.folderError, code);
          EXPECT_TRUE(at.events.Ghosts().empty());
        } else {
          EXPECT_EQ(report.result.errors, raises);
        }
        EXPECT_EQ(report.SafeToDelete(), !raises);
        // A rerun, the fault gone, converts every ghost that stayed.
        at.converter.OnConvert();
        for (const Ghost& ghost : ghosts)
          EXPECT_EQ(ReadBytes(ghost.newPath), ghost.converted) << ghost.newPath;
        EXPECT_TRUE(at.converter.LastReport().SafeToDelete());
      }
    }
  }
}

// An exception from any call (memory that could not be had) is one failure told; the run goes on
// and ends. A call for a whole batch of copies fails each copy of the batch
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
      EXPECT_FALSE(at.converter.LastReport().SafeToDelete());
      const std::vector<RunEvent> told = OutOfMemory(at.events);
      ASSERT_EQ(told.size(), 1u) << testing::PrintToString(at.events.events);
      EXPECT_EQ(at.events.Of(RunEvent::Kind::kRunEnded).size(), 1u);
      // A move that threw names its ghost, which is still where it was.
      if (kOps[i].op == Op::kRename || kOps[i].op == Op::kRemove) {
        const std::string& subject = told[0].from;
        EXPECT_EQ(told[0].kind, RunEvent::Kind::kGhostFailed);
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
