#pragma once

#include <span>
#include <string>

#include "cli/Commands.h"
#include "cli/Options.h"

namespace korvane::cli {

// What the command line asks for.
struct Invocation {
  enum class Action { kHelp, kVersion, kRun };
  Action action = Action::kRun;
  const Command* command = nullptr;  // set when action is kRun
  Options options;
};

// Reads the arguments that follow the program's name. Options may come before or after the
// command; a value follows its option as the next argument or after '='. On a usage error returns
// false and says why in `error`.
bool ParseArguments(std::span<const std::string> arguments, Invocation& invocation,
                    std::string& error);

}  // namespace korvane::cli
