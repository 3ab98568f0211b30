/*
 * Keeps settings in a map keyed by section and name, so a test can seed `values` before the code
 * runs and check `writes` after it.
 */
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ports/SettingsStore.h"

namespace korvane::test {

// Settings held in memory, with every write recorded in order.
class MapSettingsStore : public SettingsStore {
 public:
  using Key = std::pair<std::string, std::string>;  // section, name

  std::map<Key, std::string> values;
  std::vector<Key> writes;

  std::string Read(const std::string& section, const std::string& key) override {
    const auto found = values.find({section, key});
    // A key not present reads as empty, just like one stored empty, and the lookup adds no entry.
    return found == values.end() ? std::string() : found->second;
  }
  void Write(const std::string& section, const std::string& key,
             const std::string& value) override {
    values[{section, key}] = value;
    writes.emplace_back(section, key);
  }
};

}  // namespace korvane::test
