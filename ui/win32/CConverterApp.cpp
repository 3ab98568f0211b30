/*
 * Prepares the common controls and COM, then hands StartUp the settings, the boxes, the folder
 * dialog and a callback that runs the main window modally on the folder pair it receives.
 */
#include "ui/win32/CConverterApp.h"

#include <commctrl.h>
#include <objbase.h>
#include <windows.h>

#include "platform/NativeFileSystem.h"
#include "ui/StartUp.h"
#include "ui/win32/CConverterDlg.h"
#include "ui/win32/CSetPaths.h"

namespace korvane {

CConverterApp::CConverterApp() : fs_(NativeFileSystem()) {}

void CConverterApp::InitInstance() {
  InitCommonControls();
  // The shell's folder browser needs COM on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  CSetPaths dialog;
  StartUp(settings_, *fs_, boxes_, dialog, [this](const FolderPair& roots) {
    CConverterDlg mainWindow(*fs_, settings_, roots);
    mainWindow.RunModal(nullptr);
  });
  // Each successful CoInitializeEx, S_FALSE included, must be balanced; a failed one must not.
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace korvane
