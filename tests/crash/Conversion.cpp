#include "tests/crash/Conversion.h"

#include "engine/Converter.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/support/MapSettingsStore.h"
#include "tests/support/RecordingUserInterface.h"

namespace korvane::test {

std::string Convert(const std::string& oldRoot, const std::string& newRoot) {
  RecordingUserInterface ui;
  PosixFileSystem fs;
  MapSettingsStore settings;
  Converter converter(ui, fs, settings);
  converter.state.oldRoot = oldRoot;
  converter.state.newRoot = newRoot;
  converter.OnConvert();
  if (ui.calls.empty() || ui.calls.back().kind != UiCall::Kind::kInform) return {};
  return ui.calls.back().text;
}

}  // namespace korvane::test
