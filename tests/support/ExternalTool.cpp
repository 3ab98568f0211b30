/*
 * Runs a command in a child process, its output going to a log, and waits for its end.
 */
#include "tests/support/ExternalTool.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvane::test {

int RunTool(const std::vector<std::string>& argv, const std::string& log) {
  // These pointers lead into argv's own strings; execvp needs the closing null.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return 127;
  if (pid == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // _exit skips the exit handlers and stdio buffers inherited from the parent.
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) _exit(127);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  // An interrupted wait is repeated, since the child is still to be collected.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace korvane::test
