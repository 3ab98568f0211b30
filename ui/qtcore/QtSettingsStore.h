#pragma once

#include "ports/SettingsStore.h"

namespace korvane {

// The user's settings file in Qt's native format: $XDG_CONFIG_HOME/Ombrel/Korvane.conf (default
// ~/.config), one group per section.
class QtSettingsStore : public SettingsStore {
 public:
  std::string Read(const std::string& section, const std::string& key) override;
  void Write(const std::string& section, const std::string& key, const std::string& value) override;
};

}  // namespace korvane
