#include "tests/cli/CliProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>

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

// The program's path and arguments, and the environment with the test's own home and settings,
// each kept as strings with the pointer arrays execve takes, all made before the fork.
class ChildCommand {
 public:
  ChildCommand(const std::vector<std::string>& arguments, const std::string& home,
               const std::string& configHome, const std::vector<std::string>& wrapper = {}) {
    texts_ = wrapper;
    texts_.push_back(KORVANE_CLI_PATH);
    texts_.insert(texts_.end(), arguments.begin(), arguments.end());
    const std::size_t argumentCount = texts_.size();
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::strncmp(*entry, "HOME=", 5) != 0 &&
          std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0)
        texts_.emplace_back(*entry);
    }
    texts_.push_back("HOME=" + home);
    texts_.push_back("XDG_CONFIG_HOME=" + configHome);
    for (std::size_t i = 0; i < texts_.size(); ++i)
      (i < argumentCount ? argv_ : envp_).push_back(texts_[i].data());
    argv_.push_back(nullptr);
    envp_.push_back(nullptr);
  }

  // Only what is safe between fork and exec.
  [[noreturn]] void Exec() {
    execve(argv_[0], argv_.data(), envp_.data());
    _exit(127);
  }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

int ExitStatusOf(pid_t child) {
  int wstatus = 0;
  if (child < 0 || waitpid(child, &wstatus, 0) != child || !WIFEXITED(wstatus)) return -1;
  return WEXITSTATUS(wstatus);
}

// Starts the program with no terminal, its output going to files in `scratch`.
pid_t StartIntoFiles(ChildCommand& command, const std::string& scratch) {
  const pid_t child = fork();
  if (child == 0) {
    Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
    Redirect(STDOUT_FILENO, scratch + "/stdout", O_WRONLY | O_CREAT | O_TRUNC);
    Redirect(STDERR_FILENO, scratch + "/stderr", O_WRONLY | O_CREAT | O_TRUNC);
    command.Exec();
  }
  return child;
}

// What the program wrote, and how it ended (a wait status).
CliResult Ended(const std::string& scratch, int wstatus) {
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1,
          WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGKILL,
          WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0, ReadBytes(scratch + "/stdout"),
          ReadBytes(scratch + "/stderr")};
}

// Whether the signal waits to be taken by the process, as its status in /proc says: pending for
// one of its threads (SigPnd) or for the whole process (ShdPnd).
bool Pending(pid_t process, int signal) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  const unsigned long long bit = 1ULL << (signal - 1);
  bool pending = false;
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:"))
      pending = pending || (std::stoull(line.substr(7), nullptr, 16) & bit) != 0;
  return pending;
}
}  // namespace

CliResult RunCli(const std::vector<std::string>& arguments, const std::string& scratch,
                 const std::string& home, const std::string& configHome) {
  return RunCliThrough({}, arguments, scratch, home, configHome);
}

CliResult RunCliThrough(const std::vector<std::string>& wrapper,
                        const std::vector<std::string>& arguments, const std::string& scratch,
                        const std::string& home, const std::string& configHome) {
  ChildCommand command(arguments, home, configHome, wrapper);
  const pid_t child = StartIntoFiles(command, scratch);
  int wstatus = 0;
  if (child < 0 || waitpid(child, &wstatus, 0) != child) return {};
  return Ended(scratch, wstatus);
}

CliResult RunCliKilledWhen(const std::vector<std::string>& arguments,
                           const std::function<bool()>& killNow, const std::string& scratch,
                           const std::string& home, const std::string& configHome) {
  // Long enough for the run to get on between two looks, short enough that a look often finds
  // it between two steps of one move.
  constexpr useconds_t kSlice = 5000;
  ChildCommand command(arguments, home, configHome);
  const pid_t child = StartIntoFiles(command, scratch);
  if (child < 0) return {};
  for (int wstatus = 0;;) {
    usleep(kSlice);
    kill(child, SIGSTOP);
    if (waitpid(child, &wstatus, WUNTRACED) != child) return {};
    if (!WIFSTOPPED(wstatus)) return Ended(scratch, wstatus);
    if (killNow()) {
      kill(child, SIGKILL);
      if (waitpid(child, &wstatus, 0) != child) return {};
      return Ended(scratch, wstatus);
    }
    kill(child, SIGCONT);
  }
}

CliResult RunCliSignalledWhen(const std::vector<std::string>& arguments, int signal, bool twice,
                              const std::function<bool()>& sendNow, const std::string& scratch,
                              const std::string& home, const std::string& configHome) {
  ChildCommand command(arguments, home, configHome);
  const pid_t child = StartIntoFiles(command, scratch);
  if (child < 0) return {};
  int wstatus = 0;
  for (bool sent = false; !sent;) {
    const pid_t ended = waitpid(child, &wstatus, WNOHANG);
    if (ended == child) return Ended(scratch, wstatus);
    if (ended < 0) return {};
    if (sendNow()) {
      kill(child, signal);
      sent = true;
    } else {
      usleep(1000);
    }
  }
  if (twice) {
    for (;;) {
      const pid_t ended = waitpid(child, &wstatus, WNOHANG);
      if (ended == child) return Ended(scratch, wstatus);
      if (ended < 0) return {};
      if (!Pending(child, signal)) break;
      usleep(100);
    }
    kill(child, signal);
  }
  if (waitpid(child, &wstatus, 0) != child) return {};
  return Ended(scratch, wstatus);
}

CliResult RunCliIntoClosedOutput(const std::vector<std::string>& arguments,
                                 const std::string& scratch, const std::string& home,
                                 const std::string& configHome) {
  ChildCommand command(arguments, home, configHome);
  const std::string errPath = scratch + "/stderr";
  int output[2];
  if (pipe(output) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
    if (dup2(output[1], STDOUT_FILENO) < 0) _exit(127);
    close(output[0]);
    close(output[1]);
    Redirect(STDERR_FILENO, errPath, O_WRONLY | O_CREAT | O_TRUNC);
    command.Exec();
  }
  // Nobody reads: every write the program makes to its output fails.
  close(output[0]);
  close(output[1]);
  CliResult result;
  result.status = ExitStatusOf(child);
  result.err = ReadBytes(errPath);
  return result;
}

CliResult RunCliOnTerminal(const std::vector<std::string>& arguments, const std::string& typed,
                           const std::string& home, const std::string& configHome,
                           const std::function<bool(const std::string& shown)>& interruptNow) {
  ChildCommand command(arguments, home, configHome);
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) command.Exec();
  CliResult result;
  if (child < 0) return result;
  // Typed ahead: the terminal keeps it until the program reads.
  if (write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
    ADD_FAILURE() << "cannot type on the terminal";
  // Read until the program has ended and the terminal is closed on its side (EIO); until Ctrl+C is
  // typed, look at what was shown every millisecond.
  bool interrupted = !interruptNow;
  char buffer[4096];
  for (;;) {
    if (!interrupted && interruptNow(result.out)) {
      interrupted = true;
      if (write(terminal, "\x03", 1) != 1) ADD_FAILURE() << "cannot type Ctrl+C on the terminal";
    }
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, interrupted ? -1 : 1) == 0) continue;
    const ssize_t count = read(terminal, buffer, sizeof buffer);
    if (count > 0) {
      result.out.append(buffer, static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(terminal);
  result.status = ExitStatusOf(child);
  return result;
}

}  // namespace korvane::test
