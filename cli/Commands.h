#pragma once

#include <span>

#include "cli/Options.h"

namespace korvane::cli {

// A subcommand: its name, the options it takes, a line for the help, and what it does.
struct Command {
  const char* name;
  unsigned options;  // OptionBit values
  // It works on the pair of installations (the stored one, or --from and --to), so both must be
  // known; an undo works on its run's, which --from and --to only move.
  bool needsPair;
  const char* summary;
  int (*run)(const Options& options);  // returns the exit status
};

int RunCheck(const Options& options);
int RunConvert(const Options& options);
int RunUndo(const Options& options);
int RunHistory(const Options& options);

// Every subcommand, in the order the help lists them.
std::span<const Command> AllCommands();

}  // namespace korvane::cli
