#include "ui/qtcore/QtSettingsStore.h"

#include <QSettings>

#include "ui/qtcore/AppIdentity.h"

namespace korvane {

namespace {
// The user's own settings of this program.
class UserSettings : public QSettings {
 public:
  UserSettings()
      : QSettings(QSettings::NativeFormat, QSettings::UserScope,
                  QString::fromLatin1(kOrganisationName), QString::fromLatin1(kApplicationName)) {}
};

QString Name(const std::string& section, const std::string& key) {
  return QString::fromStdString(section + "/" + key);
}
}  // namespace

std::string QtSettingsStore::Read(const std::string& section, const std::string& key) {
  UserSettings settings;
  return settings.value(Name(section, key)).toString().toStdString();
}

void QtSettingsStore::Write(const std::string& section, const std::string& key,
                            const std::string& value) {
  UserSettings settings;
  settings.setValue(Name(section, key), QString::fromStdString(value));
  // On disk at once, so a later crash cannot lose an accepted pair.
  settings.sync();
}

}  // namespace korvane
