#include "cli/Help.h"

#include "cli/Commands.h"

namespace korvane::cli {

namespace {
constexpr const char* kProgram = "korvane-cli";
}  // namespace

std::string HelpText() {
  std::string text = std::string("Usage: ") + kProgram +
                     " COMMAND [OPTIONS]\n"
                     "Moves the ghosts of an old Torvel installation (1.8) into a new one (1.9).\n"
                     "\n"
                     "Commands:\n";
  for (const Command& command : AllCommands()) {
    std::string name = command.name;
    name.resize(10, ' ');
    text += "  " + name + command.summary + "\n";
  }
  text +=
      "\n"
      "Usage of undo: korvane-cli undo [RUN] [--from OLD] [--to NEW] [--dry-run] [--yes]\n"
      "                                [--json]\n"
      "  --from and --to name the run's installations where they are now, when they\n"
      "  were moved since the run; without them, the folders of the run are used\n"
      "\n"
      "Options:\n"
      "  --from OLD    the old installation (holds ghosts and ghosts_sib)\n"
      "  --to NEW      the new installation (holds system)\n"
      "                without them, the folders Korvane stored are used\n"
      "  --remember    store the folders for the next run and for the window\n"
      "  --yes         convert or undo without asking (needed without a terminal)\n"
      "  --quiet       no progress line\n"
      "  --json        one JSON object per line instead of the console text\n"
      "  --dry-run     show every change and every problem; change nothing\n"
      "  --help        show this help and exit\n"
      "  --version     show the version and exit\n"
      "\n"
      "Exit status:\n"
      "  0  done: the folders passed the check, the ghosts were converted or put back,\n"
      "     or the runs were listed\n"
      "  1  the run reported errors, the journal could not be written, a dry run found\n"
      "     problems, an undo left ghosts alone, there was no run to undo, the runs\n"
      "     could not be read, the question was declined, or the output could not be\n"
      "     written\n"
      "  2  usage error: wrong arguments, the two paths not set, or no terminal to\n"
      "     ask on without --yes\n"
      "  3  the folder check failed\n"
      "  4  another run holds the new installation's ghost folder or an old one;\n"
      "     nothing was changed\n";
  return text;
}

std::string VersionText() { return std::string(kProgram) + " " + KORVANE_VERSION + "\n"; }

std::string UsageErrorText(const std::string& reason) {
  return std::string(kProgram) + ": " + reason + "\nTry '" + kProgram + " --help'.\n";
}

}  // namespace korvane::cli
