/*
 * Connects Qt to StartUp: the constructor sets the application-wide names and icon, and
 * InitInstance supplies the folder dialog and a callback that opens the main window.
 */
#include "ui/qt/CConverterApp.h"

#include <QApplication>

#include "ui/StartUp.h"
#include "ui/qt/AppIcon.h"
#include "ui/qt/CConverterDlg.h"
#include "ui/qt/CSetPaths.h"
#include "ui/qtcore/AppIdentity.h"

namespace korvane {

CConverterApp::CConverterApp() {
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
  QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
  QGuiApplication::setDesktopFileName(QStringLiteral("com.ombrel.Korvane"));
  QApplication::setWindowIcon(AppIcon());
}

void CConverterApp::InitInstance() {
  CSetPaths dialog;
  StartUp(settings_, fs_, boxes_, dialog, [this](const FolderPair& roots) {
    // Built inside the callback, so it exists only after the folders are accepted.
    CConverterDlg mainWindow(fs_, settings_, roots);
    mainWindow.DoModal();
  });
}

}  // namespace korvane
