#pragma once

#include <filesystem>
#include <string>

#include "tests/support/Ghost.h"
#include "tests/support/RecordingRunEvents.h"
#include "tests/support/RecordingUserInterface.h"
#include "tests/support/TempDir.h"
#include "ui/Converter.h"

namespace korvane::test {

// An old and a new Torvel installation in a temporary folder, and a converter working on them
// through the given file system: old root <tmp>/old, new root <tmp>/new holding system. Every
// event of the converter's runs and single ghosts is recorded in events.
struct Installation {
  explicit Installation(FileSystem& fs);

  // A file in a folder of the old installation: Old("ghosts", "a.grec").
  std::string Old(const std::string& folder, const std::string& name) const;
  // A file in the destination folder.
  std::string New(const std::string& name) const;
  // Both ghost sets, both kinds, mixed-case names and a file that is no ghost, one .grec per set.
  std::vector<Ghost> MakeMixedInstallation();
  // Every file and link below the temporary folder, relative to it with '/' between names,
  // sorted.
  std::vector<std::string> AllFiles() const;
  // A path below the temporary folder, relative to it with '/' between names.
  std::string Relative(const std::filesystem::path& path) const;

  TempDir dir;
  RecordingUserInterface ui;
  RecordingRunEvents events;
  Converter converter;
  ConverterState& state = converter.state;
};

}  // namespace korvane::test
