/*
 * Runs a test body under a resource limit that must not touch the test process itself. The forked
 * child sets the limit, runs the body and sends its text through a pipe; the parent reads to the
 * end, then reaps the child and appends any abnormal ending.
 */
#include "tests/support/LimitedChild.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace korvane::test {

std::string InLimitedChild(int resource, std::uint64_t soft, std::uint64_t hard,
                           const std::function<std::string()>& body) {
  // The child's account comes back through a pipe, which it holds open while body runs.
  int channel[2];
  if (pipe(channel) != 0) return "cannot make a pipe";
  const pid_t child = fork();
  if (child < 0) return "cannot fork";
  if (child == 0) {
    close(channel[0]);
    const rlimit limit{static_cast<rlim_t>(soft), static_cast<rlim_t>(hard)};
    const std::string account =
        setrlimit(resource, &limit) == 0 ? body() : "cannot set the limit in the child";
    for (std::size_t written = 0; written < account.size();) {
      const ssize_t count = write(channel[1], account.data() + written, account.size() - written);
      if (count <= 0) break;
      written += static_cast<std::size_t>(count);
    }
    // _exit skips the exit handlers and the stdio buffers inherited from the parent, which would
    // otherwise run or be written twice.
    _exit(0);
  }
  // While the parent held its own write end open, read would never report the end.
  close(channel[1]);
  std::string account;
  char buffer[4096];
  // Reading comes before waitpid because a child with more text than the pipe holds blocks until
  // someone reads.
  for (;;) {
    const ssize_t count = read(channel[0], buffer, sizeof buffer);
    if (count > 0)
      account.append(buffer, static_cast<std::size_t>(count));
    else if (count < 0 && errno == EINTR)
      continue;
    else
      break;
  }
  close(channel[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return account + "the child was lost";
  if (WIFSIGNALED(status))
    account += "the child ended by signal " + std::to_string(WTERMSIG(status));
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    account += "the child ended with status " + std::to_string(WEXITSTATUS(status));
  return account;
}

}  // namespace korvane::test
