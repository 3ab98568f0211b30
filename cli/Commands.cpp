#include "cli/Commands.h"

namespace korvane::cli {

namespace {
constexpr Command kCommands[] = {
    {"check", kFromOption | kToOption | kRememberOption | kJsonOption,
     "check the two installations and count the old ghosts", &RunCheck},
    {"convert", kFromOption | kToOption | kYesOption | kQuietOption | kRememberOption | kJsonOption,
     "move every old ghost into the new installation", &RunConvert},
};
}  // namespace

std::span<const Command> AllCommands() { return kCommands; }

}  // namespace korvane::cli
