#pragma once

#include "platform/NativeFileSystem.h"
#include "ui/qt/QtMessageBoxes.h"
#include "ui/qtcore/QtSettingsStore.h"

namespace korvane {

// The application: asks for the two folders, runs the main window, then ends. Needs a running
// QApplication.
class CConverterApp {
 public:
  // Names the application and its settings branch, and gives every window icon 128.
  CConverterApp();

  // The program's whole life; returns when the folder dialog is cancelled or the main window
  // closes.
  void InitInstance();

 private:
  const std::unique_ptr<FileSystem> nativeFs_ = NativeFileSystem();
  FileSystem& fs_ = *nativeFs_;
  QtSettingsStore settings_;
  QtMessageBoxes boxes_;
};

}  // namespace korvane
