/*
 * Creates the QApplication first, because CConverterApp needs one.
 */
#include <QApplication>

#include "ui/qt/CConverterApp.h"

int main(int argc, char* argv[]) {
  QApplication qtApplication(argc, argv);
  korvane::CConverterApp app;
  app.InitInstance();
  return 0;
}
