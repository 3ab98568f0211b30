/*
 * Turns the words of a command line into an Invocation in one pass from left to right, stopping at
 * the first error or at a request for help or the version. A word starting with a dash is looked
 * up in a table of options, and its bit picks the field to fill; the first other word names the
 * command. Options may stand before the command, so whether the command takes them is checked only
 * after the pass.
 */
#include "cli/Arguments.h"

#include <string_view>

namespace korvane::cli {

namespace {
// The name is matched whole, dashes included; the bit both selects the field in Set and is tested
// against the command's own options mask.
struct OptionName {
  std::string_view name;
  OptionBit bit;
  bool takesValue;
};

constexpr OptionName kOptionNames[] = {
    {"--from", kFromOption, true},          {"--to", kToOption, true},
    {"--yes", kYesOption, false},           {"--quiet", kQuietOption, false},
    {"--remember", kRememberOption, false}, {"--json", kJsonOption, false},
    {"--dry-run", kDryRunOption, false},
};

const OptionName* FindOption(std::string_view name) {
  for (const OptionName& option : kOptionNames)
    if (option.name == name) return &option;
  return nullptr;
}

const Command* FindCommand(std::string_view name) {
  for (const Command& command : AllCommands())
    if (name == command.name) return &command;
  return nullptr;
}

// The value is read only for options that take one; a repeated option overwrites the earlier
// value, so the last one wins.
void Set(Options& options, OptionBit bit, std::string value) {
  switch (bit) {
    case kFromOption:
      options.from = std::move(value);
      break;
    case kToOption:
      options.to = std::move(value);
      break;
    case kYesOption:
      options.yes = true;
      break;
    case kQuietOption:
      options.quiet = true;
      break;
    case kRememberOption:
      options.remember = true;
      break;
    case kJsonOption:
      options.json = true;
      break;
    case kDryRunOption:
      options.dryRun = true;
      break;
    case kRunArgument:
      options.run = std::move(value);
      break;
  }
}
}  // namespace

bool ParseArguments(std::span<const std::string> arguments, Invocation& invocation,
                    std::string& error) {
  invocation = {};
  unsigned given = 0;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Errors in earlier words win: "--bogus --help" fails at the first word.
    if (argument == "--help" || argument == "-h") {
      // The help of the command given, wherever it stands, or the general one.
      invocation.action = Invocation::Action::kHelp;
      invocation.command = nullptr;
      for (const std::string& word : arguments)
        if ((invocation.command = FindCommand(word)) != nullptr) break;
      return true;
    }
    if (argument == "--version") {
      invocation.action = Invocation::Action::kVersion;
      return true;
    }
    if (argument.starts_with("-")) {
      const std::size_t equals = argument.find('=');
      // Without an equals sign, equals is npos and substr keeps the whole word.
      const std::string_view name = std::string_view(argument).substr(0, equals);
      const OptionName* option = FindOption(name);
      if (option == nullptr) {
        error = "unknown option '" + std::string(name) + "'";
        return false;
      }
      std::string value;
      if (!option->takesValue) {
        if (equals != std::string::npos) {
          error = "option '" + std::string(name) + "' takes no value";
          return false;
        }
      } else if (equals != std::string::npos) {
        // "--from=" passes with an empty value.
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        // The next word is taken whatever it looks like: in "--from --yes" the folder is "--yes",
        // and the loop skips it.
        value = arguments[++i];
      } else {
        error = "option '" + std::string(name) + "' needs a folder";
        return false;
      }
      given |= option->bit;
      Set(invocation.options, option->bit, std::move(value));
      continue;
    }
    if (invocation.command != nullptr) {
      // Only the first extra word can be the run; a second one is an error.
      if ((invocation.command->options & kRunArgument) != 0 && !invocation.options.run) {
        invocation.options.run = argument;
        continue;
      }
      error = "unexpected argument '" + argument + "'";
      return false;
    }
    invocation.command = FindCommand(argument);
    if (invocation.command == nullptr) {
      error = "unknown command '" + argument + "'";
      return false;
    }
  }
  if (invocation.command == nullptr) {
    error = "no command given";
    return false;
  }
  // Table order, not typing order, decides which unaccepted option is reported.
  for (const OptionName& option : kOptionNames) {
    if ((given & option.bit) != 0 && (invocation.command->options & option.bit) == 0) {
      error = "'" + std::string(invocation.command->name) + "' does not take " +
              std::string(option.name);
      return false;
    }
  }
  return true;
}

}  // namespace korvane::cli
