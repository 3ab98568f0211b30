#include <cstdio>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "cli/ExitStatus.h"
#include "cli/FolderChoice.h"
#include "cli/Help.h"

int main(int argc, char* argv[]) {
  using namespace korvane::cli;
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  Invocation invocation;
  std::string error;
  if (!ParseArguments(arguments, invocation, error)) {
    std::fputs(UsageErrorText(error).c_str(), stderr);
    return kUsage;
  }
  switch (invocation.action) {
    case Invocation::Action::kHelp:
      std::fputs(HelpText().c_str(), stdout);
      return kSuccess;
    case Invocation::Action::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return kSuccess;
    case Invocation::Action::kRun:
      break;
  }
  if ((invocation.command->options & kFromOption) != 0 && !FoldersSet(invocation.options))
    return kUsage;
  return invocation.command->run(invocation.options);
}
