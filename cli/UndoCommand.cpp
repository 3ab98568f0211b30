/*
 * Chooses a recorded run, puts its ghosts back and turns the result into printed lines and an exit
 * status. The history is read first, then the run is found, its journal checked, its roots changed
 * if other folders were given, and the question asked; each of these steps can return early with
 * its own message. UndoRun then hands over the ghosts for printing and asks through a callback
 * whether a signal came. Ghosts and totals go to standard output and messages to standard error,
 * so JSON output is not mixed with prose.
 */
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/FolderChoice.h"
#include "cli/JsonText.h"
#include "cli/StopSignals.h"
#include "cli/Terminal.h"
#include "engine/RunHistory.h"
#include "engine/Undo.h"
#include "platform/NativeFileSystem.h"
#include "ui/ShownName.h"
#include "ui/UndoText.h"

namespace korvane::cli {

namespace {
void PrintGhost(const UndoneGhost& ghost, bool dryRun, bool json) {
  if (!json) {
    std::fputs(TerminalText(UndoLine(ghost, dryRun) + "\n").c_str(), stdout);
    return;
  }
  JsonObject object("ghost");
  object.Text("from", ghost.from).Text("to", ghost.to).Text("outcome", OutcomeName(ghost.outcome));
  // A member that does not apply is left out.
  if (const std::string reason = UndoReason(ghost); !reason.empty()) object.Text("error", reason);
  object.Print();
}
}  // namespace

// Puts every ghost of a run back, from its journal.
int RunUndo(const Options& options) {
  const std::unique_ptr<FileSystem> nativeFs = NativeFileSystem();
  FileSystem& fs = *nativeFs;
  std::vector<Journal> runs;
  // An ErrorCode tests true when it holds an error, so this block runs only on failure.
  if (const ErrorCode code = ReadHistory(fs, runs)) {
    std::fputs(("korvane-cli: cannot read the runs: " + code.Text() + "\n").c_str(), stderr);
    return kRunErrors;
  }
  const Journal* found = FindRun(runs, options.run);
  if (found == nullptr) {
    // The two texts tell a name that matched nothing from a history with no run to offer. The
    // temporary string behind c_str() lives until fputs has returned.
    std::fputs(
        options.run
            ? TerminalText("korvane-cli: no run named '" + ShownName(*options.run) + "'\n").c_str()
            : "korvane-cli: no run to undo\n",
        stderr);
    return kRunErrors;
  }
  // As the history read it, from its summary: the undo reads its ghosts from the journal as it
  // goes.
  Journal run = *found;
  // Tested before headerRead, so that a journal that could not be read shows its read error
  // instead of being called damaged.
  if (run.readError) {
    std::fputs(TerminalText("korvane-cli: " + UnreadableJournal(run, run.readError) + "\n").c_str(),
               stderr);
    return kRunErrors;
  }
  if (!run.headerRead) {
    std::fputs(TerminalText("korvane-cli: the journal of the run " + ShownName(run.id) +
                            " is damaged (" + ShownName(run.path) +
                            "): its first line cannot be read, so its ghosts are not known; "
                            "nothing was changed\n")
                   .c_str(),
               stderr);
    return kRunErrors;
  }
  // Installations found elsewhere since the run, and only those.
  if (options.from || options.to) {
    // A side that was not given keeps the root in the journal: with only options.from set, newRoot
    // stays run.header.newRoot.
    const std::string oldRoot = options.from ? AbsoluteFolder(*options.from) : run.header.oldRoot;
    const std::string newRoot = options.to ? AbsoluteFolder(*options.to) : run.header.newRoot;
    // Asked while run still holds its recorded paths; a non-empty answer is the root that makes
    // the undo refuse.
    if (const std::string there = RootStillThere(fs, run, oldRoot, newRoot); !there.empty()) {
      std::fputs(TerminalText("korvane-cli: " + RelocationRefusal(there, run) + "\n").c_str(),
                 stderr);
      return kRunErrors;
    }
    RelocateJournal(run, oldRoot, newRoot);
  }
  // A dry run needs no consent and options.yes gives it beforehand, so neither needs a terminal on
  // standard input.
  if (!options.dryRun && !options.yes) {
    if (!IsTerminal(stdin)) {
      std::fputs(
          "korvane-cli: no terminal to ask for confirmation; give --yes to undo without "
          "asking\n",
          stderr);
      return kUsage;
    }
    if (!AskYesNo("Put the " + std::to_string(run.ghosts) + " ghosts of the run " +
                  ShownName(run.id) + " (" + RunTime(run.header.time) + ") back into " +
                  ShownName(run.header.oldRoot) + " ?")) {
      std::fputs("korvane-cli: not undone; nothing was changed\n", stderr);
      return kRunErrors;
    }
  }

  // Every check of the journal is made before the first ghost is given, so a refusal prints none.
  // A signal stops the undo after its batch, once the question is answered.
  StopSignals stop;
  // A dry run leaves the signals alone: Ctrl+C keeps its usual effect and stop.Asked() stays false
  // throughout.
  if (!options.dryRun) stop.Catch();
  const UndoResult result = UndoRun(
      fs, run, options.dryRun,
      [&](const UndoneGhost& ghost) { PrintGhost(ghost, options.dryRun, options.json); },
      [&](std::size_t) { return stop.Asked(); });
  // Tested before the refusal, so that a held folder gets its own status, kLocked, which a script
  // can tell from kRunErrors.
  if (result.locked) {
    std::fputs("korvane-cli: another run holds the folder of this run; nothing was changed\n",
               stderr);
    return kLocked;
  }
  if (const std::string refusal = UndoRefusal(result, run); !refusal.empty()) {
    std::fputs(TerminalText("korvane-cli: " + refusal + "\n").c_str(), stderr);
    return kRunErrors;
  }
  const std::size_t back = result.Back();
  // What the journal cannot account for: ghosts moved after its last whole batch, if any.
  const std::string damage = UndoDamage(run);
  // With 12 ghosts back and 15 looked at, this is "12 of 15", used only by the plain text; JSON
  // gives the two numbers apart.
  const std::string total = std::to_string(back) + " of " + std::to_string(result.Looked());
  if (options.json) {
    JsonObject totals("totals");
    totals.Number("back", static_cast<std::int64_t>(back))
        .Number("ghosts", static_cast<std::int64_t>(result.Looked()))
        .Flag("complete", result.Complete());
    if (result.damaged) totals.Text("damaged", damage);
    totals.Print();
  } else {
    std::fputs(TerminalText((result.damaged ? "Not complete: " + damage + ".\n" : "") +
                            (options.dryRun ? "Would be back: " : "Back: ") + total +
                            " ghosts of the run " + ShownName(run.id) + ".\n")
                   .c_str(),
               stdout);
  }
  if (result.markError)
    std::fputs(TerminalText("korvane-cli: every ghost is back, but the undo could not be recorded "
                            "beside " +
                            ShownName(run.path) + ": " + result.markError.Text() + "\n")
                   .c_str(),
               stderr);
  // A signal's status wins over the result: after SIGINT the command ends with 130 even if the
  // last ghost was already back.
  if (const int status = stop.ExitStatus()) return status;
  // An undo that could not be recorded ends with kRunErrors even when it is complete.
  return result.Complete() && !result.markError ? kSuccess : kRunErrors;
}

}  // namespace korvane::cli
