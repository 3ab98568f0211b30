/*
 * Runs the application object to its end, then returns exit code 0.
 */
#include <windows.h>

#include "ui/win32/CConverterApp.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  korvane::CConverterApp app;
  app.InitInstance();
  return 0;
}
