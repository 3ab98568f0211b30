#pragma once

#include <memory>

#include "platform/FileSystem.h"
#include "ui/win32/RegistrySettingsStore.h"
#include "ui/win32/Win32MessageBoxes.h"

namespace korvane {

// The application: asks for the two folders, runs the main window, then ends.
class CConverterApp {
 public:
  CConverterApp();

  // The program's whole life; returns when the folder dialog is cancelled or the main window
  // closes.
  void InitInstance();

 private:
  std::unique_ptr<FileSystem> fs_;
  RegistrySettingsStore settings_;
  Win32MessageBoxes boxes_;
};

}  // namespace korvane
