#pragma once

#include <string>

#include "cli/Commands.h"

namespace korvane::cli {

// The text of --help.
std::string HelpText();
// The text of COMMAND --help: that command's usage and options.
std::string CommandHelpText(const Command& command);
// The text of --version: the program's name and version.
std::string VersionText();
// What a usage error prints: the reason and where to find the usage.
std::string UsageErrorText(const std::string& reason);

}  // namespace korvane::cli
