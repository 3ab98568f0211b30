/*
 * Reads and writes the settings file directly at one path built from the environment, so a test
 * can prepare a stored pair before the program starts and inspect it afterwards.
 */
#include "tests/qt/SettingsFile.h"

#include <QSettings>
#include <cstdlib>
#include <filesystem>

#include "tests/support/TempDir.h"

namespace korvane::test {

std::string SettingsPath() {
  // getenv must not return null here, so XDG_CONFIG_HOME has to be set before the first call.
  return std::string(std::getenv("XDG_CONFIG_HOME")) + "/Ombrel/Korvane.conf";
}

void ForgetSettings() { std::filesystem::remove(SettingsPath()); }

void StoreSettings(const std::string& oldRoot, const std::string& newRoot) {
  WriteBytes(SettingsPath(), "[Paths]\nNewTorvel=" + newRoot + "\nOldTorvel=" + oldRoot + "\n");
}

std::string StoredPair() {
  const QSettings settings(QString::fromStdString(SettingsPath()), QSettings::IniFormat);
  return settings.value(QStringLiteral("Paths/OldTorvel")).toString().toStdString() + "|" +
         settings.value(QStringLiteral("Paths/NewTorvel")).toString().toStdString();
}

}  // namespace korvane::test
