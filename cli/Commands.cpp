#include "cli/Commands.h"

namespace korvane::cli {

namespace {
constexpr Command kCommands[] = {
    {"check", kFromOption | kToOption | kRememberOption | kJsonOption,
     "check the two installations and count the old ghosts", &RunCheck},
    {"convert",
     kFromOption | kToOption | kYesOption | kQuietOption | kRememberOption | kJsonOption |
         kDryRunOption,
     "move every old ghost into the new installation", &RunConvert},
    {"undo", kYesOption | kJsonOption | kDryRunOption | kRunArgument,
     "put the ghosts of a run back (RUN: a name from the history; default: the last run not "
     "undone)",
     &RunUndo},
    {"history", kJsonOption, "list the runs that can be undone", &RunHistory},
};
}  // namespace

std::span<const Command> AllCommands() { return kCommands; }

}  // namespace korvane::cli
