/*
 * Builds the help, version and usage error texts as strings and leaves printing to the caller. The
 * command list comes from AllCommands, and the option texts come from kOptionHelp, matched by the
 * same bits that a Command carries. A new option therefore needs a row in that table to appear.
 * The usage of undo in HelpText is written out by hand and must be kept in step with the command
 * table.
 */
#include "cli/Help.h"

#include <initializer_list>
#include <string_view>

#include "cli/Commands.h"

namespace korvane::cli {

namespace {
constexpr const char* kProgram = "korvane-cli";
}  // namespace

namespace {
// An option as the help shows it: its usage, and its text, line by line.
struct OptionHelp {
  unsigned bit;  // an OptionBit; 0 for those every command takes
  const char* usage;
  std::initializer_list<const char*> lines;
};

constexpr OptionHelp kOptionHelp[] = {
    {kFromOption, "--from OLD", {"the old installation (holds ghosts and ghosts_sib)"}},
    {kToOption,
     "--to NEW",
     {"the new installation (holds system)", "without them, the folders Korvane stored are used"}},
    {kRememberOption, "--remember", {"store the folders for the next run and for the window"}},
    {kYesOption, "--yes", {"convert or undo without asking (needed without a terminal)"}},
    {kQuietOption, "--quiet", {"no progress line"}},
    {kJsonOption, "--json", {"one JSON object per line instead of the console text"}},
    {kDryRunOption, "--dry-run", {"show every change and every problem; change nothing"}},
    {0, "--help", {"show this help and exit"}},
    {0, "--version", {"show the version and exit"}},
};

// The options section: those the command takes, or every one.
std::string OptionsText(const Command* command) {
  std::string text = "Options:\n";
  for (const OptionHelp& option : kOptionHelp) {
    // Rows with bit 0 stay for every command, and a null command keeps all rows.
    if (command != nullptr && option.bit != 0 && (command->options & option.bit) == 0) continue;
    std::string_view usage = option.usage;
    for (const char* line : option.lines) {
      // Two spaces and a usage padded to 14 characters put each text after 16 characters: "--from
      // OLD" has 10, so 4 spaces follow. The subtraction is unsigned, so a usage longer than 14
      // would wrap to a huge count and make append throw; new rows must fit.
      text.append(2, ' ').append(usage).append(14 - usage.size(), ' ').append(line).append(1, '\n');
      // With the usage emptied, further lines of the same option are padded by the full 14 and
      // line up under the first.
      usage = {};
    }
  }
  return text;
}

// What undo's --from and --to mean, which is not what they mean elsewhere.
constexpr const char* kUndoFolders =
    "  --from and --to name the run's installations where they are now, when they\n"
    "  were moved since the run; without them, the folders of the run are used\n";

// One command's usage line: its name, then its options in the order of the help.
std::string UsageLine(const Command& command) {
  std::string line = std::string("Usage: ") + kProgram + " " + command.name;
  // The run's name is positional and has no row in kOptionHelp, so it is added by itself, ahead of
  // the options.
  if ((command.options & kRunArgument) != 0) line += " [RUN]";
  // Rows with bit 0 are skipped, so --help and --version do not show here. For check this gives
  // [--from OLD] [--to NEW] [--remember] [--json].
  for (const OptionHelp& option : kOptionHelp)
    if (option.bit != 0 && (command.options & option.bit) != 0)
      line += std::string(" [") + option.usage + "]";
  return line + "\n";
}
}  // namespace

std::string HelpText() {
  std::string text = std::string("Usage: ") + kProgram +
                     " COMMAND [OPTIONS]\n"
                     "Moves the ghosts of an old Torvel installation (1.8) into a new one (1.9).\n"
                     "Give a command with --help for its own usage.\n"
                     "\n"
                     "Commands:\n";
  for (const Command& command : AllCommands()) {
    std::string name = command.name;
    // Pads the name to a column of 10, but would also cut a longer one; the longest now, convert
    // and history, have 7.
    name.resize(10, ' ');
    text += "  " + name + command.summary + "\n";
  }
  text +=
      "\nUsage of undo: korvane-cli undo [RUN] [--from OLD] [--to NEW] [--dry-run] [--yes]\n"
      "                                [--json]\n";
  text += kUndoFolders;
  text += '\n';
  text += OptionsText(nullptr);
  text +=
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

std::string CommandHelpText(const Command& command) {
  std::string text = UsageLine(command) + command.summary + "\n";
  if ((command.options & kRunArgument) != 0) text += kUndoFolders;
  text += '\n';
  text += OptionsText(&command);
  return text.append("\nExit status: see '").append(kProgram).append(" --help'.\n");
}

std::string VersionText() { return std::string(kProgram) + " " + KORVANE_VERSION + "\n"; }

std::string UsageErrorText(const std::string& reason) {
  return std::string(kProgram) + ": " + reason + "\nTry '" + kProgram + " --help'.\n";
}

}  // namespace korvane::cli
