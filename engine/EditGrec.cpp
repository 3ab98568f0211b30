#include "engine/Converter.h"
#include "engine/FirstWord.h"

namespace korvane {

EditOutcome Converter::EditGrec(const std::string& path, const std::string& tag) {
  std::string bytes;
  if (const ErrorCode error = fs_.ReadAll(path, bytes)) return {EditOutcome::Kind::kFailed, error};
  const std::optional<std::string> rewritten = RewriteFirstWord(bytes, tag);
  if (!rewritten) return {EditOutcome::Kind::kSkipped};
  // A read-only ghost is rewritten too and ends writable. Some systems refuse to replace a
  // read-only file, so this comes first; if it fails, the replacement says whether that mattered.
  fs_.SetNormalAttributes(path);
  if (const ErrorCode error = fs_.ReplaceContent(path, *rewritten))
    return {EditOutcome::Kind::kFailed, error};
  return {EditOutcome::Kind::kRewritten};
}

}  // namespace korvane
