/*
 * Runs one conversion on the real file system with a recording user interface, then hands the
 * caller either the summary or the journal path from that run.
 */
#include "tests/crash/Conversion.h"

#include "platform/NativeFileSystem.h"
#include "tests/support/RecordingUserInterface.h"
#include "ui/Converter.h"

namespace korvane::test {

namespace {
struct Run {
  std::string summary;
  std::string journal;
};

// The roots and the journal setting must be in place before OnConvert. Unless the last recorded
// call is a kInform, both fields come back empty, so the journal path is lost along with the
// summary.
Run ConvertOnce(const std::string& oldRoot, const std::string& newRoot, bool journal) {
  RecordingUserInterface ui;
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  Converter converter(ui, fs);
  converter.state.oldRoot = oldRoot;
  converter.state.newRoot = newRoot;
  converter.WriteJournals(journal);
  converter.OnConvert();
  if (ui.calls.empty() || ui.calls.back().kind != UiCall::Kind::kInform) return {};
  return {ui.calls.back().text, converter.LastJournal()};
}
}  // namespace

std::string Convert(const std::string& oldRoot, const std::string& newRoot, bool journal) {
  return ConvertOnce(oldRoot, newRoot, journal).summary;
}

std::string ConvertWithJournal(const std::string& oldRoot, const std::string& newRoot) {
  return ConvertOnce(oldRoot, newRoot, true).journal;
}

}  // namespace korvane::test
