/*
 * Holds the table of subcommands, tying each name to its option bits, its need for both folders,
 * its help text and the function that runs it.
 */
#include "cli/Commands.h"

namespace korvane::cli {

namespace {
constexpr Command kCommands[] = {
    {"check", kFromOption | kToOption | kRememberOption | kJsonOption, true,
     "check the two installations and count the old ghosts", &RunCheck},
    {"convert",
     kFromOption | kToOption | kYesOption | kQuietOption | kRememberOption | kJsonOption |
         kDryRunOption,
     true, "move every old ghost into the new installation", &RunConvert},
    {"undo", kFromOption | kToOption | kYesOption | kJsonOption | kDryRunOption | kRunArgument,
     false,
     "put the ghosts of a run back (RUN: a name from the history; default: the last run not "
     "undone)",
     &RunUndo},
    {"history", kJsonOption, false, "list every run that wrote a journal, oldest first",
     &RunHistory},
};
}  // namespace

// The array has static storage, so the span and pointers to its elements stay valid for the whole
// program.
std::span<const Command> AllCommands() { return kCommands; }

}  // namespace korvane::cli
