#include "tests/crash/Conversion.h"

#include "engine/Converter.h"
#include "platform/NativeFileSystem.h"
#include "tests/support/MapSettingsStore.h"
#include "tests/support/RecordingUserInterface.h"

namespace korvane::test {

std::string Convert(const std::string& oldRoot, const std::string& newRoot) {
  RecordingUserInterface ui;
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  MapSettingsStore settings;
  Converter converter(ui, fs, settings);
  converter.state.oldRoot = oldRoot;
  converter.state.newRoot = newRoot;
  converter.OnConvert();
  if (ui.calls.empty() || ui.calls.back().kind != UiCall::Kind::kInform) return {};
  return ui.calls.back().text;
}

}  // namespace korvane::test
