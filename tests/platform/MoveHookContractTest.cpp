#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "tests/platform/UpperCase.h"
#include "tests/support/FaultInjectingFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

using test::FaultInjectingFileSystem;
using test::ListNames;
using test::ReadBytes;
using test::TempDir;
using test::UpperCase;
using test::WriteBytes;
using Op = FaultInjectingFileSystem::Op;

// Counts what it is told and answers with a code of its choosing.
class CountingHook : public MoveHook {
 public:
  explicit CountingHook(ErrorCode answer = kSuccess) : answer_(answer) {}
  ErrorCode BeforeOldNameGoes(const MoveFacts& facts) override {
    told.push_back(facts);
    return answer_;
  }
  std::vector<MoveFacts> told;

 private:
  ErrorCode answer_;
};

struct HookCase {
  const char* name;
  bool rewritten;        // MoveRewritten rather than Move
  const char* existing;  // bytes already under the new name; null: none
  Op failing;            // a call that fails; kCount: none
  ErrorCode hookAnswer;  // what the hook answers
  ErrorCode expected;    // what the move gives
  std::size_t told;      // how many times the hook is told
};

void PrintTo(const HookCase& c, std::ostream* out) { *out << c.name; }

class MoveHookTest : public testing::TestWithParam<HookCase> {};

// The hook is told once of each file that moves, before it moves, and never of one that stays;
// its failure leaves the file where it was, alone.
TEST_P(MoveHookTest, IsToldOnlyOfAMoveThatGoesAhead) {
  const HookCase& c = GetParam();
  TempDir dir;
  WriteBytes(dir / "a.grec", "ghost");
  if (c.existing != nullptr) WriteBytes(dir / "b.grec", c.existing);
  const std::unique_ptr<FileSystem> native = NativeFileSystem();
  FaultInjectingFileSystem files(*native);
  if (c.failing != Op::kCount) files.FailNth(c.failing, 1, kDiskFull);
  CountingHook hook(c.hookAnswer);
  UpperCase rewrite;

  const ErrorCode moved =
      c.rewritten ? files.MoveRewritten(dir / "a.grec", dir / "b.grec", rewrite, &hook).move
                  : files.Move(dir / "a.grec", dir / "b.grec", &hook);
  EXPECT_EQ(moved, c.expected);
  ASSERT_EQ(hook.told.size(), c.told);
  if (c.told == 1) {
    EXPECT_EQ(hook.told[0].rewritten, c.rewritten);
  }
  if (moved == kSuccess) {
    EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"b.grec"});
    EXPECT_EQ(ReadBytes(dir / "b.grec"), c.rewritten ? "GHOST" : "ghost");
  } else {
    EXPECT_EQ(ReadBytes(dir / "a.grec"), "ghost");
    if (c.existing == nullptr) {
      EXPECT_EQ(ListNames(dir.Path()), std::vector<std::string>{"a.grec"});
    } else {
      EXPECT_EQ(ReadBytes(dir / "b.grec"), c.existing);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MoveHookTest,
    testing::Values(
        HookCase{"Moved", false, nullptr, Op::kCount, kSuccess, kSuccess, 1},
        HookCase{"Rewritten", true, nullptr, Op::kCount, kSuccess, kSuccess, 1},
        HookCase{"NameTaken", false, "another", Op::kCount, kSuccess, kFileExists, 0},
        HookCase{"RewrittenNameTaken", true, "another", Op::kCount, kSuccess, kFileExists, 0},
        HookCase{"CopyNotFlushed", true, nullptr, Op::kFlushCopies, kSuccess, kDiskFull, 0},
        // A rename the system refuses once the hook was told: the hook hears of a move that did
        // not happen, never the other way round.
        HookCase{"RenameRefused", false, nullptr, Op::kRename, kSuccess, kDiskFull, 1},
        HookCase{"MoveCancelled", false, nullptr, Op::kCount, kDiskFull, kDiskFull, 1},
        HookCase{"RewriteCancelled", true, nullptr, Op::kCount, kDiskFull, kDiskFull, 1}),
    [](const testing::TestParamInfo<HookCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
