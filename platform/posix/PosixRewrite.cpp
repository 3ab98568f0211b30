#include <errno.h>
#include <sys/stat.h>

#include "platform/posix/MoveSteps.h"
#include "platform/posix/PosixFileSystem.h"

namespace korvane {

RewrittenMove PosixFileSystem::MoveRewritten(const std::string& from, const std::string& to,
                                             ContentRewrite& rewrite, MoveHook* hook) {
  using Content = RewrittenMove::Content;
  const auto asItIs = [&](Content content, ErrorCode reason) {
    return RewrittenMove{Move(from, to, hook), content, reason};
  };

  Source source;
  if (ErrorCode code = source.Open(from)) return asItIs(Content::kNotRewritten, code);
  ContentRewrite::Verdict verdict;
  if (ErrorCode code = Examine(source.reader, rewrite, verdict))
    return asItIs(Content::kNotRewritten, code);
  if (verdict != ContentRewrite::Verdict::kRewrite) return asItIs(Content::kKept, kSuccess);

  // A rewritten file is no longer read-only, unless the rewrite gives the state back.
  const mode_t mode = source.status.st_mode & 07777;
  const mode_t permissions = rewrite.LeavesReadOnly() ? mode & ~S_IWUSR : mode | S_IWUSR;
  const MoveFacts facts{true, (mode & S_IWUSR) == 0};
  const ErrorCode code = WriteCopy(source, to, &rewrite, permissions, false);
  if (code == kSuccess) return {RemoveSource(from, to, hook, facts), Content::kRewritten, kSuccess};
  // A new name that is taken may hold this very conversion, cut short before the old name went.
  if (code == EEXIST)
    return {CompleteIfSame(from, to, &rewrite, hook, facts), Content::kRewritten, kSuccess};
  // A copy that cannot be written (a full disk) leaves the text as it is, not the ghost behind.
  return asItIs(Content::kNotRewritten, code);
}

ErrorCode PosixFileSystem::Inspect(const std::string& path, ContentRewrite& rewrite,
                                   ContentRewrite::Verdict& verdict) {
  Source source;
  if (ErrorCode code = source.Open(path)) return code;
  return Examine(source.reader, rewrite, verdict);
}

}  // namespace korvane
