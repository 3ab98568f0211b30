/*
 * Carries out the convert subcommand, either as a real run or, with --dry-run, as a printed plan.
 * Both ways choose the folders, run the folder check and store the pair if asked before they go
 * on. The real run connects a Converter to the terminal interface, a follower and, for JSON, an
 * event listener, then starts it with OnConvert. Outcomes that end the command early are sorted
 * out before the run's report is read.
 */
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/ConsoleSink.h"
#include "cli/ExitStatus.h"
#include "cli/FolderChoice.h"
#include "cli/JsonText.h"
#include "cli/PlanReport.h"
#include "cli/ProgressLine.h"
#include "cli/RunFollower.h"
#include "cli/RunJson.h"
#include "cli/StopSignals.h"
#include "cli/Terminal.h"
#include "cli/TerminalUserInterface.h"
#include "cli/UserSettings.h"
#include "platform/NativeFileSystem.h"
#include "ui/Converter.h"

namespace korvane::cli {

// What a run would do, found without changing anything.
int RunDryConversion(const Options& options) {
  UserSettingsStore settings;
  const FolderPair pair = ChooseFolders(settings, options);
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  TextLines text;
  TerminalUserInterface ui(text, TerminalUserInterface::Confirmation::kAsk);
  if (!CheckFolders(fs, ui, pair.oldRoot, pair.newRoot)) return kFolderCheck;
  RememberIfAsked(settings, options, pair);
  const Preview preview = PrintPlan(fs, pair.oldRoot, pair.newRoot, options.json);
  // A held lock gives 4 and another lock error 1. Without a lock error, the problems found in the
  // plan decide between 1 and 0.
  if (preview.lockError == kLockHeld) return kLocked;
  if (preview.lockError) return kRunErrors;
  return OutlineOf(preview).errors ? kRunErrors : kSuccess;
}

// The window's Convert without the window: the folder check, the engine's question, the run with
// its console, then the summary.
int RunConvert(const Options& options) {
  // A dry run leaves before the test for a terminal, so a missing --yes does not turn it away.
  if (options.dryRun) return RunDryConversion(options);
  // Asked before anything else, so that a script that forgot --yes changes nothing.
  if (!options.yes && !IsTerminal(stdin)) {
    std::fputs(
        "korvane-cli: no terminal to ask for confirmation; give --yes to convert without "
        "asking\n",
        stderr);
    return kUsage;
  }
  UserSettingsStore settings;
  const FolderPair pair = ChooseFolders(settings, options);
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  // JSON tells the run's events instead of the console's lines.
  TextLines text;
  NoLines none;
  TerminalUserInterface ui(options.json ? static_cast<ConsoleSink&>(none) : text,
                           options.yes ? TerminalUserInterface::Confirmation::kAssumeYes
                                       : TerminalUserInterface::Confirmation::kAsk);
  if (!CheckFolders(fs, ui, pair.oldRoot, pair.newRoot)) return kFolderCheck;
  RememberIfAsked(settings, options, pair);

  // Stays empty with --quiet or when standard error is not a terminal, where the control codes
  // that redraw the line would only clutter a log. The interface and the follower then get a null
  // pointer.
  std::optional<ProgressLine> progress;
  if (!options.quiet && IsTerminal(stderr)) progress.emplace();
  ui.Follow(progress ? &*progress : nullptr);
  StopSignals stop;
  RunFollower follower(progress ? &*progress : nullptr, stop);

  Converter converter(ui, fs);
  converter.Listen(follower);
  RunJson json;
  if (options.json) converter.Listen(json);
  converter.state.oldRoot = pair.oldRoot;
  converter.state.newRoot = pair.newRoot;
  converter.WriteJournals(true);
  converter.OnConvert();
  ui.Finish();
  if (converter.LastRun() == Converter::RunOutcome::kLocked) return kLocked;
  if (converter.LastRun() == Converter::RunOutcome::kNoJournal ||
      converter.LastRun() == Converter::RunOutcome::kNotReady)
    return kRunErrors;
  // A declined run ends here, so with --json neither the end of the run nor a summary object is
  // printed.
  if (ui.Declined()) {
    std::fputs("korvane-cli: not converted; nothing was changed\n", stderr);
    return kRunErrors;
  }
  const ConversionReport& report = converter.LastReport();
  if (options.json) {
    json.PrintEnd(report);
    JsonObject("summary").Text("text", ui.Information()).Print();
  } else {
    std::fputs((TerminalText(ui.Information()) + "\n").c_str(), stdout);
  }
  // A nonzero status from the stop signals wins over the report's, so a stopped run is not judged
  // by its report alone.
  if (const int status = stop.ExitStatus()) return status;
  return report.SafeToDelete() ? kSuccess : kRunErrors;
}

}  // namespace korvane::cli
