#pragma once

#include <cstdint>
#include <string>

#include "engine/ConverterState.h"
#include "ports/SettingsStore.h"
#include "platform/FileSystem.h"

namespace korvane {

// The conversion engine: the operations of the main window on its converter state.
class Converter {
 public:
  Converter(UserInterface& ui, FileSystem& fs, SettingsStore& settings)
      : state(ui), fs_(fs), settings_(settings) {}

  ConverterState state;

  // Moves a .grec ghost to `to` with the tag inserted into the first word of its text, every
  // other byte kept, in one all-or-nothing step; a text that cannot be rewritten moves as it is.
  RewrittenMove EditGrec(const std::string& from, const std::string& to, const std::string& tag);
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
  // new root + "/system/ghosts/", found whatever its case; looked up again for another new root
  // and at the start of every run.
  const std::string& DestinationFolder();

  FileSystem& fs_;
  SettingsStore& settings_;
  std::string destination_;
  std::string destinationRoot_;  // the new root that destination_ was found for
  bool destinationKnown_ = false;
};

}  // namespace korvane
