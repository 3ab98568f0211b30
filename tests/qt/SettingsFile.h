#pragma once

#include <string>

namespace korvane::test {

// The user's settings file of the program, under the test's own XDG_CONFIG_HOME.
std::string SettingsPath();
// Removes the file: a first start.
void ForgetSettings();
// Writes the file as the program stores a pair.
void StoreSettings(const std::string& oldRoot, const std::string& newRoot);
// The pair in the file, "OldTorvel|NewTorvel".
std::string StoredPair();

}  // namespace korvane::test
