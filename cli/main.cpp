#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "cli/ExitStatus.h"
#include "cli/FolderChoice.h"
#include "cli/Help.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/WideText.h"
#endif

namespace {

int Run(const std::vector<std::string>& arguments) {
  using namespace korvane::cli;
  Invocation invocation;
  std::string error;
  if (!ParseArguments(arguments, invocation, error)) {
    std::fputs(UsageErrorText(error).c_str(), stderr);
    return kUsage;
  }
  switch (invocation.action) {
    case Invocation::Action::kHelp:
      std::fputs((invocation.command != nullptr ? CommandHelpText(*invocation.command) : HelpText())
                     .c_str(),
                 stdout);
      return kSuccess;
    case Invocation::Action::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return kSuccess;
    case Invocation::Action::kRun:
      break;
  }
  if (invocation.command->needsPair && !FoldersSet(invocation.options)) return kUsage;
#ifdef SIGPIPE
  // A reader that went away (korvane-cli convert | head -1) must not stop a run halfway: writes
  // then fail, and the run goes on to its end.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  const int status = invocation.command->run(invocation.options);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fputs("korvane-cli: the output could not be written all; the command went on to its end\n",
             stderr);
  return status == kSuccess ? kRunErrors : status;
}

}  // namespace

#ifdef _WIN32
namespace {
// The console's code pages as the program found them: the console outlives the program, and the
// commands typed after it expect its own code pages back.
UINT foundOutputCodePage = 0;
UINT foundInputCodePage = 0;

void RestoreCodePages() {
  if (foundOutputCodePage != 0) SetConsoleOutputCP(foundOutputCodePage);
  if (foundInputCodePage != 0) SetConsoleCP(foundInputCodePage);
}

// Ctrl+C ends the program at once: the code pages go back first, then the system ends it.
BOOL WINAPI RestoreOnInterrupt(DWORD) {
  RestoreCodePages();
  return FALSE;
}
}  // namespace

// The arguments as the UTF-8 the core takes, whatever the system's code page; the console shows
// and reads UTF-8 too while the program runs, and draws the progress line's control sequences
// rather than print them.
int wmain(int argc, wchar_t* argv[]) {
  foundOutputCodePage = GetConsoleOutputCP();
  foundInputCodePage = GetConsoleCP();
  SetConsoleCtrlHandler(RestoreOnInterrupt, TRUE);
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
  const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(errors, &mode))
    SetConsoleMode(errors, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(korvane::Utf8(argv[i]));
  const int status = Run(arguments);
  RestoreCodePages();
  return status;
}
#else
int main(int argc, char* argv[]) { return Run({argv + (argc > 0 ? 1 : 0), argv + argc}); }
#endif
