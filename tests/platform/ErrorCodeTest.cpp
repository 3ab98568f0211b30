/*
 * Checks that an ErrorCode keeps the kind it was made from even where the system has one code for
 * two kinds, that it converts to true for a failure, and that its text is fit to show. The last
 * test causes real failures through the native file system and compares them with the kinds
 * expected.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/NativeFileSystem.h"
#include "tests/support/TempDir.h"

namespace korvane {
namespace {

using test::TempDir;

// Kinds that one system or the other gives a single code.
struct SharedCode {
  ErrorKind one;
  ErrorKind other;
};
const SharedCode kSharedCodes[] = {
    {kNotFound, kPathNotFound},   // POSIX: ENOENT
    {kInvalidData, kNotRegular},  // POSIX: EINVAL
    {kIsFolder, kNotFolder},      // Windows: ERROR_DIRECTORY
};

TEST(ErrorCode, KindsThatShareASystemCodeStayApart) {
  for (const SharedCode& shared : kSharedCodes) {
    const ErrorCode one = shared.one, other = shared.other;
    EXPECT_EQ(one, shared.one);
    EXPECT_NE(one, shared.other);
    EXPECT_EQ(other, shared.other);
    EXPECT_NE(other, shared.one);
    EXPECT_NE(one, other);
    // Told as the system tells either.
    EXPECT_EQ(one.Text(), ErrorCode::FromSystem(one.Native()).Text());
  }
}

TEST(ErrorCode, EveryKindIsOnlyItself) {
  // Stops before kOtherError, which also stands for codes without a kind of their own; the inner
  // loop includes it, so no named kind may equal it. A new kind has to be numbered between
  // kSuccess and kOtherError to be covered.
  for (int kind = kSuccess; kind < kOtherError; ++kind) {
    const ErrorCode code = static_cast<ErrorKind>(kind);
    EXPECT_EQ(code.Kind(), kind);
    EXPECT_EQ(static_cast<bool>(code), kind != kSuccess);
    for (int other = kSuccess; other <= kOtherError; ++other) {
      if (other != kind) {
        EXPECT_NE(code, static_cast<ErrorKind>(other)) << kind << " " << other;
      }
    }
  }
}

TEST(ErrorCode, FormatsItselfAsTheSystemDoesWithoutALineEnd) {
  for (const ErrorKind kind : {kFileExists, kNotFound, kDiskFull, kLockHeld}) {
    const std::string text = ErrorCode(kind).Text();
    ASSERT_FALSE(text.empty()) << kind;
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << kind;
  }
  EXPECT_NE(ErrorCode(kFileExists).Text(), ErrorCode(kNotFound).Text());
  // A code the program has no kind for keeps the system's own, and its text.
  const ErrorCode unknown = ErrorCode::FromSystem(99999);
  EXPECT_EQ(unknown, kOtherError);
  EXPECT_EQ(unknown.Native(), 99999);
  // Both are kOtherError, yet they differ: for unknown codes the native number takes part in the
  // comparison.
  EXPECT_NE(unknown, ErrorCode::FromSystem(99998));
  EXPECT_FALSE(unknown.Text().empty());
}

TEST(ErrorCode, SystemFailuresComeWithTheirKind) {
  TempDir dir;
  const std::unique_ptr<FileSystem> files = NativeFileSystem();
  EntryStatus status;
  // This folder is what the next call collides with and what OpenSource below refuses to open as a
  // file.
  ASSERT_EQ(files->MakeFolder(dir / "ghosts"), kSuccess);
  EXPECT_EQ(files->MakeFolder(dir / "ghosts"), kFileExists);
  EXPECT_EQ(files->Status(dir / "none", status), kNotFound);
  std::unique_ptr<SourceFile> source;
  EXPECT_EQ(files->OpenSource(dir / "ghosts", source), kIsFolder);
}

}  // namespace
}  // namespace korvane
