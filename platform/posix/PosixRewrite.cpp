#include <errno.h>
#include <sys/stat.h>

#include "platform/posix/MoveSteps.h"
#include "platform/posix/PosixFileSystem.h"

namespace korvane {

RewrittenMove PosixFileSystem::MoveRewritten(const std::string& from, const std::string& to,
                                             ContentRewrite& rewrite) {
  using Content = RewrittenMove::Content;
  const auto asItIs = [&](Content content, ErrorCode reason) {
    return RewrittenMove{Move(from, to), content, reason};
  };

  Source source;
  if (ErrorCode code = source.Open(from)) return asItIs(Content::kNotRewritten, code);
  ContentRewrite::Verdict verdict;
  if (ErrorCode code = Examine(source.reader, rewrite, verdict))
    return asItIs(Content::kNotRewritten, code);
  if (verdict != ContentRewrite::Verdict::kRewrite) return asItIs(Content::kKept, kSuccess);

  // The read-only state is cleared: the file was rewritten.
  ErrorCode code =
      WriteCopy(source, to, &rewrite, (source.status.st_mode & 07777) | S_IWUSR, false);
  if (code == kSuccess) return {RemoveSource(from, to), Content::kRewritten, kSuccess};
  // A new name that is taken may hold this very conversion, cut short before the old name went.
  if (code == EEXIST) return {CompleteIfSame(from, to, &rewrite), Content::kRewritten, kSuccess};
  // A copy that cannot be written (a full disk) leaves the text as it is, not the ghost behind.
  return asItIs(Content::kNotRewritten, code);
}

}  // namespace korvane
