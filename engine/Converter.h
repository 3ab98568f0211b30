#pragma once

#include <cstdint>
#include <string>

#include "engine/ConverterState.h"
#include "engine/Journal.h"
#include "platform/FileSystem.h"
#include "ports/SettingsStore.h"

namespace korvane {

struct GhostSet;

// The conversion engine: the operations of the main window on its converter state.
class Converter {
 public:
  Converter(UserInterface& ui, FileSystem& fs, SettingsStore& settings)
      : state(ui), fs_(fs), settings_(settings) {}

  ConverterState state;

  // Whether every run writes its journal in the user's state folder, so that it can be undone.
  void WriteJournals(bool on) { writeJournals_ = on; }

  // How the last Convert command ended.
  enum class RunOutcome {
    kNone,       // no Convert command yet
    kCancelled,  // the user did not confirm
    kLocked,     // another run was converting into the folder
    kNoJournal,  // the run's journal could not be written
    kDone        // the four passes ran
  };
  RunOutcome LastRun() const { return lastRun_; }
  // The journal of the last run, when it wrote one.
  const std::string& LastJournal() const { return lastJournal_; }

  // Moves a .grec ghost to `to` with the tag inserted into the first word of its text, every
  // other byte kept, in one all-or-nothing step; a text that cannot be rewritten moves as it is.
  RewrittenMove EditGrec(const std::string& from, const std::string& to, const std::string& tag);
  // Move one ghost into new root + "/system/ghosts/" under its tagged name; true when moved.
  bool ConvertGrec(const FoundFile& found, const std::string& tag);
  bool ConvertBoo(const FoundFile& found, const std::string& tag);

  using Operation = bool (Converter::*)(const FoundFile&, const std::string&);
  // Converts every ghost of one kind (".grec" or ".boo_01") in a set's folder; returns how many
  // were moved.
  std::int32_t ConvertPass(const GhostSet& set, const char* extension, Operation operation);
  // The Convert command: confirmation, four passes, totals and summary.
  void OnConvert();

  std::int32_t CountFiles(const std::string& pattern);
  // The census: stores the folders and writes the old ghost counts to the console.
  void ReportOldGhosts();

 private:
  // new root + "/system/ghosts/", found whatever its case; looked up again for another new root
  // and at the start of every run.
  const std::string& DestinationFolder();

  // Makes the journal of a run that starts; false, with the reason shown, when it cannot.
  bool StartJournal();
  // A ghost's new path as its journal keeps it: absolute, so that an undo from anywhere finds it.
  std::string JournalPath(const std::string& to);

  FileSystem& fs_;
  SettingsStore& settings_;
  bool writeJournals_ = false;
  JournalWriter journal_;
  std::string journalDestination_;  // the destination folder's real path, for the journal
  RunOutcome lastRun_ = RunOutcome::kNone;
  std::string lastJournal_;
  std::string destination_;
  std::string destinationRoot_;  // the new root that destination_ was found for
  bool destinationKnown_ = false;
};

}  // namespace korvane
