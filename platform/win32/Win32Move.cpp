#include "platform/win32/MoveSteps.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileSystem.h"

namespace korvane {

namespace {
ErrorCode TellHook(MoveHook* hook, const MoveFacts& facts) {
  return hook == nullptr ? kSuccess : hook->BeforeOldNameGoes(facts);
}
}  // namespace

ErrorCode Win32FileSystem::Move(const std::string& from, const std::string& to, MoveHook* hook) {
  // A rename takes the old name away at once: the hook is told first, once for the whole move.
  if (ErrorCode code = TellHook(hook, {})) return code;
  // A rename on one volume; never a replacement, since MOVEFILE_REPLACE_EXISTING is not given.
  if (MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH))
    return kSuccess;
  ErrorCode code = LastError();
  if (code == ERROR_NOT_SAME_DEVICE) {
    // Another volume: the copy appears under its name complete and flushed, then the source goes.
    // Only files are copied; a folder or a link stays where it is.
    Source source;
    if (ErrorCode opened = source.Open(from)) {
      const bool notAFile = opened == kIsLink || opened == ERROR_DIRECTORY ||
                            opened == ERROR_ACCESS_DENIED || opened == ERROR_BAD_FILE_TYPE;
      return notAFile ? code : opened;
    }
    code = WriteCopy(source, to, nullptr, true);
    source.handle.Close();
    if (code == kSuccess) return RemoveSource(from, to);
  }
  return code == kFileExists ? CompleteIfSame(from, to, nullptr) : code;
}

RewrittenMove Win32FileSystem::MoveRewritten(const std::string& from, const std::string& to,
                                             ContentRewrite& rewrite, MoveHook* hook) {
  using Content = RewrittenMove::Content;
  Source source;
  const auto asItIs = [&](Content content, ErrorCode reason) {
    source.handle.Close();
    return RewrittenMove{Move(from, to, hook), content, reason};
  };

  if (ErrorCode code = source.Open(from)) return asItIs(Content::kNotRewritten, code);
  ContentRewrite::Verdict verdict;
  if (ErrorCode code = Examine(source, rewrite, verdict))
    return asItIs(Content::kNotRewritten, code);
  if (verdict != ContentRewrite::Verdict::kRewrite) return asItIs(Content::kKept, kSuccess);

  // The rewritten file's attributes are normal: the read-only state is cleared, unless the
  // rewrite gives it back.
  const MoveFacts facts{true, (source.basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0};
  const ErrorCode code = WriteCopy(source, to, &rewrite, false);
  source.handle.Close();
  if (code == kSuccess) {
    if (rewrite.LeavesReadOnly()) SetFileAttributesW(WidePath(to).c_str(), FILE_ATTRIBUTE_READONLY);
    if (ErrorCode told = TellHook(hook, facts)) {
      SetFileAttributesW(WidePath(to).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(WidePath(to).c_str());
      return {told, Content::kRewritten, kSuccess};
    }
    return {RemoveSource(from, to), Content::kRewritten, kSuccess};
  }
  // A new name that is taken may hold this very conversion, cut short before the old name went.
  if (code == kFileExists) {
    if (ErrorCode told = TellHook(hook, facts)) return {told, Content::kRewritten, kSuccess};
    return {CompleteIfSame(from, to, &rewrite), Content::kRewritten, kSuccess};
  }
  // A copy that cannot be written (a full disk) leaves the text as it is, not the ghost behind.
  return asItIs(Content::kNotRewritten, code);
}

ErrorCode Win32FileSystem::Inspect(const std::string& path, ContentRewrite& rewrite,
                                   ContentRewrite::Verdict& verdict) {
  Source source;
  if (ErrorCode code = source.Open(path)) return code;
  return Examine(source, rewrite, verdict);
}

}  // namespace korvane
