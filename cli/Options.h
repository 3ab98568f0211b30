#pragma once

#include <optional>
#include <string>

namespace korvane::cli {

// The options one command was given.
struct Options {
  std::optional<std::string> from;  // the old installation, instead of the stored one
  std::optional<std::string> to;    // the new installation, instead of the stored one
  bool yes = false;                 // convert or undo without asking
  bool quiet = false;               // no progress line
  bool remember = false;            // store the pair, as the window does
  bool json = false;                // JSON lines instead of the console text
  bool dryRun = false;              // show what would be done, change nothing
  std::optional<std::string> run;   // the run to undo, by its name in the history
};

// One bit per option, so each command can say which ones it takes.
enum OptionBit : unsigned {
  kFromOption = 1u << 0,
  kToOption = 1u << 1,
  kYesOption = 1u << 2,
  kQuietOption = 1u << 3,
  kRememberOption = 1u << 4,
  kJsonOption = 1u << 5,
  kDryRunOption = 1u << 6,
  kRunArgument = 1u << 7,  // not an option: the command takes a run's name after it
};

}  // namespace korvane::cli
