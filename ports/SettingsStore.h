#pragma once

#include <string>

namespace korvane {

// A store of named strings grouped in sections; each front end supplies the system's own.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // The stored value, or an empty string when there is none.
  virtual std::string Read(const std::string& section, const std::string& key) = 0;
  // Failures pass unnoticed.
  virtual void Write(const std::string& section, const std::string& key,
                     const std::string& value) = 0;
};

}  // namespace korvane
