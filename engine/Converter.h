#pragma once

#include <cstdint>
#include <string>

#include "engine/ConverterState.h"
#include "folders/SettingsStore.h"
#include "platform/FileSystem.h"

namespace korvane {

// How a .grec first-word rewrite ended.
struct EditOutcome {
  enum class Kind { kRewritten, kFailed, kSkipped };
  Kind kind = Kind::kRewritten;
  ErrorCode error = kSuccess;  // the system's code when kind is kFailed
};

// The conversion engine: the operations of the main window on its converter state.
class Converter {
 public:
  Converter(UserInterface& ui, FileSystem& fs, SettingsStore& settings)
      : state(ui), fs_(fs), settings_(settings) {}

  ConverterState state;

  // Inserts the tag into the first word of a .grec file's text, keeping every other byte.
  EditOutcome EditGrec(const std::string& path, const std::string& tag);
  // Move one ghost into new root + "/system/ghosts/" under its tagged name; true when moved.
  bool ConvertGrec(const FoundFile& found, const std::string& tag);
  bool ConvertBoo(const FoundFile& found, const std::string& tag);

  using Operation = bool (Converter::*)(const FoundFile&, const std::string&);
  // Converts every match of the pattern; returns how many were moved.
  std::int32_t ConvertPass(const std::string& pattern, Operation operation, const std::string& tag);
  // The Convert command: confirmation, four passes, totals and summary.
  void OnConvert();

  std::int32_t CountFiles(const std::string& pattern);
  // The census: stores the folders and writes the old ghost counts to the console.
  void ReportOldGhosts();

 private:
  FileSystem& fs_;
  SettingsStore& settings_;
};

}  // namespace korvane
