#include "engine/Converter.h"
#include "engine/Paths.h"
#include "engine/TagInsertion.h"

namespace korvane {

bool Converter::ConvertGrec(const FoundFile& found, const std::string& tag) {
  const std::string folder = Under(state.newRoot, "/system/ghosts/");
  const std::string base = found.title + "_tv_" + tag;
  const std::string destination = folder + base + ".grec";
  if (const ErrorCode error = fs_.Move(found.path, destination)) {
    state.ReportError(found.path, "", fs_.ErrorText(error));
    return false;
  }
  const EditOutcome edit = EditGrec(destination, tag);
  state.Append("OK : \"" + found.title + "\" Renamed to \"" + base + "\" And moved to \"" + folder +
               "\"\r\n");
  state.Publish();
  // The ghost is moved either way; a text left as it was must keep the old folders from being
  // declared safe to delete.
  if (edit.kind == EditOutcome::Kind::kFailed)
    state.ReportError(destination, " not edited", fs_.ErrorText(edit.error));
  else if (edit.kind == EditOutcome::Kind::kSkipped)
    state.ReportError(destination, " not edited", "no first word to tag\r\n");
  return true;
}

bool Converter::ConvertBoo(const FoundFile& found, const std::string& tag) {
  const std::string destination =
      Under(state.newRoot, "/system/ghosts/") + InsertTag(found.title, tag) + ".boo_01";
  if (const ErrorCode error = fs_.Move(found.path, destination)) {
    state.ReportError(found.path, "", fs_.ErrorText(error));
    return false;
  }
  return true;
}

}  // namespace korvane
