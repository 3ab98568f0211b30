#include "tests/cli/CliProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/TempDir.h"

extern char** environ;

namespace korvane::test {

namespace {
// Points a descriptor of the child at a file; ends the child when it cannot.
void Redirect(int target, const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags, 0600);
  if (fd < 0 || dup2(fd, target) < 0) _exit(127);
  close(fd);
}
}  // namespace

CliResult RunCli(const std::vector<std::string>& arguments, const std::string& scratch,
                 const std::string& home, const std::string& configHome) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "HOME=", 5) != 0 && std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0)
      environment.emplace_back(*entry);
  }
  environment.push_back("HOME=" + home);
  environment.push_back("XDG_CONFIG_HOME=" + configHome);

  // Everything the child needs is made before the fork.
  std::vector<std::string> argumentTexts{KORVANE_CLI_PATH};
  argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : argumentTexts) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  const std::string outPath = scratch + "/stdout";
  const std::string errPath = scratch + "/stderr";

  const pid_t child = fork();
  if (child == 0) {
    Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
    Redirect(STDOUT_FILENO, outPath, O_WRONLY | O_CREAT | O_TRUNC);
    Redirect(STDERR_FILENO, errPath, O_WRONLY | O_CREAT | O_TRUNC);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  CliResult result;
  int wstatus = 0;
  if (child < 0 || waitpid(child, &wstatus, 0) != child) return result;
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  return result;
}

}  // namespace korvane::test
