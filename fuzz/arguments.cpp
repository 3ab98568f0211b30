// The command line's arguments: the input is the arguments, split at each NUL. Whatever they are,
// the parse either names a command with only the options it takes, or a reason to refuse them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Help.h"
#include "fuzz/Check.h"

namespace {

using namespace korvane::cli;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    arguments.push_back(input.substr(start, end - start));
    start = end + 1;
  }

  Invocation invocation;
  std::string error;
  if (!ParseArguments(arguments, invocation, error)) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(!UsageErrorText(error).empty());
    return 0;
  }
  if (invocation.action != Invocation::Action::kRun) return 0;
  FUZZ_CHECK(invocation.command != nullptr);
  const Options& options = invocation.options;
  const unsigned taken = invocation.command->options;
  const auto allowed = [&](bool given, OptionBit bit) { FUZZ_CHECK(!given || (taken & bit) != 0); };
  allowed(options.from.has_value(), kFromOption);
  allowed(options.to.has_value(), kToOption);
  allowed(options.yes, kYesOption);
  allowed(options.quiet, kQuietOption);
  allowed(options.remember, kRememberOption);
  allowed(options.json, kJsonOption);
  allowed(options.dryRun, kDryRunOption);
  allowed(options.run.has_value(), kRunArgument);
  // The same arguments read again give the same command.
  Invocation again;
  FUZZ_CHECK(ParseArguments(arguments, again, error) && again.command == invocation.command &&
             again.options.from == options.from && again.options.run == options.run);
  return 0;
}
