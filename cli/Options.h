#pragma once

#include <optional>
#include <string>

namespace korvane::cli {

// The options one command was given.
struct Options {
  std::optional<std::string> from;  // the old installation, instead of the stored one
  std::optional<std::string> to;    // the new installation, instead of the stored one
  bool yes = false;                 // convert without asking
  bool quiet = false;               // no progress line
  bool remember = false;            // store the pair, as the window does
  bool json = false;                // JSON lines instead of the console text
};

// One bit per option, so each command can say which ones it takes.
enum OptionBit : unsigned {
  kFromOption = 1u << 0,
  kToOption = 1u << 1,
  kYesOption = 1u << 2,
  kQuietOption = 1u << 3,
  kRememberOption = 1u << 4,
  kJsonOption = 1u << 5,
};

}  // namespace korvane::cli
