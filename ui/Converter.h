#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Conversion.h"
#include "engine/Plan.h"
#include "engine/RunEvents.h"
#include "platform/FileSystem.h"
#include "ui/ConverterState.h"

namespace korvane {

// The operations of the main window on its converter state, over the engine's run API: the
// window's questions and its console text.
class Converter {
 public:
  Converter(UserInterface& ui, FileSystem& fs) : state(ui), fs_(fs) {}

  ConverterState state;

  // Whether every run writes its journal in the user's state folder, so that it can be undone.
  void WriteJournals(bool on) { writeJournals_ = on; }
  // Another listener of the events of every run and every single ghost's conversion, beside the
  // console.
  void Listen(RunEvents& listener) { listeners_.push_back(&listener); }

  // How the last Convert command ended.
  enum class RunOutcome {
    kNone,       // no Convert command yet
    kCancelled,  // the user did not confirm
    kLocked,     // another run was converting into or out of a folder of the pair
    kNotReady,   // a folder of the pair could not be locked, or the new ghost folder made
    kNoJournal,  // the run's journal could not be written
    kDone        // the four passes ran
  };
  RunOutcome LastRun() const { return lastRun_; }
  // The journal of the last run, when it wrote one: a run that moved nothing writes none.
  const std::string& LastJournal() const { return report_.journal; }
  // The report of the last run that started.
  const ConversionReport& LastReport() const { return report_; }

  // Moves a .grec ghost to `to` with the tag inserted into the first word of its text, every
  // other byte kept, in one all-or-nothing step; a text that cannot be rewritten moves as it is.
  RewrittenMove EditGrec(const std::string& from, const std::string& to, const std::string& tag);
  // Move one ghost into new root + "/system/ghosts/" under its tagged name; true when moved.
  bool ConvertGrec(const FoundFile& found, const std::string& tag);
  bool ConvertBoo(const FoundFile& found, const std::string& tag);
  // The Convert command: confirmation, the run with its console lines and totals, then the
  // summary, whose advice comes from the run's report.
  void OnConvert();

  std::int32_t CountFiles(const std::string& pattern);
  // The census: writes the old ghost counts to the console. It stores nothing: the window stores
  // a pair when it takes it (TakeFolders).
  void ReportOldGhosts();

 private:
  bool ConvertGhost(const FoundFile& found, const std::string& tag, bool grec);
  FileSystem& fs_;
  std::vector<RunEvents*> listeners_;
  bool writeJournals_ = false;
  RunOutcome lastRun_ = RunOutcome::kNone;
  ConversionReport report_;
};

}  // namespace korvane
