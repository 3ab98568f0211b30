/*
 * Converts one ghost at a time: builds its tagged name in the destination folder, moves it there
 * and reports a failure to the converter state. Both methods take the folder from one cached
 * lookup and return true only when the ghost moved.
 */
#include "engine/Converter.h"
#include "engine/JournalHook.h"
#include "engine/TagInsertion.h"
#include "folders/InstallationLayout.h"

namespace korvane {

const std::string& Converter::DestinationFolder() {
  // The flag tells "never looked up" from a new root that is empty, which would equal the initial
  // destinationRoot_.
  if (!destinationKnown_ || destinationRoot_ != state.newRoot) {
    destination_ = NewGhostFolder(fs_, state.newRoot) + kSeparator;
    destinationRoot_ = state.newRoot;
    destinationKnown_ = true;
  }
  return destination_;
}

bool Converter::ConvertGrec(const FoundFile& found, const std::string& tag) {
  const std::string& folder = DestinationFolder();
  const std::string base = found.title + "_tv_" + tag;
  const std::string destination = folder + base + ".grec";
  const RewrittenMove moved = EditGrec(found.path, destination, tag);
  if (moved.move != kSuccess) {
    // A failed move is reported under the old path, where the ghost still is; text problems below
    // name the new one.
    state.ReportError(found.path, "", fs_.ErrorText(moved.move));
    return false;
  }
  state.Append("OK : \"" + found.title + "\" Renamed to \"" + base + "\" And moved to \"" + folder +
               "\"\r\n");
  state.Publish();
  // The ghost is moved either way; a text left as it was must keep the old folders from being
  // declared safe to delete.
  if (moved.content == RewrittenMove::Content::kNotRewritten)
    state.ReportError(destination, " not edited", fs_.ErrorText(moved.reason));
  else if (moved.content == RewrittenMove::Content::kKept)
    state.ReportError(destination, " not edited", "no first word to tag\r\n");
  return true;
}

bool Converter::ConvertBoo(const FoundFile& found, const std::string& tag) {
  const std::string destination = DestinationFolder() + InsertTag(found.title, tag) + ".boo_01";
  const std::string journalTo = JournalPath(destination);
  // No rewrite goes to the hook: a .boo_01 changes only its name. Success adds no console line,
  // unlike a .grec.
  JournalHook hook(journal_, found.path, journalTo, nullptr);
  if (const ErrorCode error = fs_.Move(found.path, destination, &hook)) {
    state.ReportError(found.path, "", fs_.ErrorText(error));
    return false;
  }
  return true;
}

}  // namespace korvane
