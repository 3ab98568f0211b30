#pragma once

#include <string>

#include "ports/SettingsStore.h"

namespace korvane::cli {

// The user's settings as the engine sees them from the command line: read as they are, written
// only when the user asked to remember the pair, so that a pair given for one run does not
// replace the one the window opens with.
class RememberingSettingsStore : public SettingsStore {
 public:
  RememberingSettingsStore(SettingsStore& stored, bool remember)
      : stored_(stored), remember_(remember) {}

  std::string Read(const std::string& section, const std::string& key) override {
    return stored_.Read(section, key);
  }
  void Write(const std::string& section, const std::string& key,
             const std::string& value) override {
    if (remember_) stored_.Write(section, key, value);
  }

 private:
  SettingsStore& stored_;
  bool remember_;
};

}  // namespace korvane::cli
