#include "tests/crash/TracedRun.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/crash/FileChangingCall.h"

namespace korvane::test {

#if defined(__x86_64__)

namespace {

// The child's exit code when it cannot ask to be traced.
constexpr int kNoTracing = 97;
// A failed body.
constexpr int kBodyThrew = 98;

std::string Errno(const char* what) { return std::string(what) + ": " + strerror(errno); }

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Kills and reaps the child; the run is over.
void KillChild(pid_t pid) {
  kill(pid, SIGKILL);
  Wait(pid);
}

// A NUL-terminated string in the child's memory.
std::string PeekString(pid_t pid, unsigned long long address) {
  if (address == 0) return {};
  std::string text;
  constexpr std::size_t kLongest = 4096;
  while (text.size() < kLongest) {
    errno = 0;
    const long word = ptrace(PTRACE_PEEKDATA, pid, address + text.size(), nullptr);
    if (errno != 0) break;
    const char* bytes = reinterpret_cast<const char*>(&word);
    for (std::size_t i = 0; i < sizeof word; ++i) {
      if (bytes[i] == '\0') return text;
      text.push_back(bytes[i]);
    }
  }
  return text;
}

// name(files): the paths the call names, or else the file behind its descriptor.
std::string Describe(pid_t pid, const FileChangingCall& call, const SyscallArgs& args) {
  std::string files;
  for (int arg : call.pathArgs) {
    if (arg < 0) continue;
    const std::string path = PeekString(pid, args[arg]);
    if (path.empty()) continue;
    files += (files.empty() ? "" : ", ") + path;
  }
  if (files.empty() && call.fdArg >= 0) {
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" +
                             std::to_string(static_cast<int>(args[call.fdArg]));
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(link, error);
    files = error ? "fd " + std::to_string(static_cast<int>(args[call.fdArg])) : target.string();
  }
  return std::string(call.name) + "(" + files + ")";
}

}  // namespace

TracedRun RunTraced(const std::function<void()>& body, int killAt) {
  TracedRun run;
  const pid_t pid = fork();
  if (pid < 0) {
    run.failure = Errno("fork");
    return run;
  }
  if (pid == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kNoTracing);
    raise(SIGSTOP);
    try {
      body();
    } catch (...) {
      _exit(kBodyThrew);
    }
    _exit(0);
  }

  int status = Wait(pid);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoTracing) {
    run.unsupported = "this process may not trace its child (ptrace refused)";
    return run;
  }
  if (!WIFSTOPPED(status) || WSTOPSIG(status) != SIGSTOP) {
    run.failure = "the child did not stop before its run (status " + std::to_string(status) + ")";
    KillChild(pid);
    return run;
  }
  // TRACESYSGOOD tells a system-call stop from a SIGTRAP; EXITKILL takes the child down with this
  // process, should the test itself crash.
  if (ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
    run.unsupported = Errno("PTRACE_SETOPTIONS");
    KillChild(pid);
    return run;
  }

  // Resumed from a signal stop, so the first system-call stop is an entry; stops then alternate.
  bool entry = true;
  int signal = 0;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0) {
      run.failure = Errno("PTRACE_SYSCALL");
      KillChild(pid);
      return run;
    }
    signal = 0;
    status = Wait(pid);
    if (WIFEXITED(status)) {
      if (WEXITSTATUS(status) != 0)
        run.failure = "the child's run ended with exit code " + std::to_string(WEXITSTATUS(status));
      return run;
    }
    if (WIFSIGNALED(status)) {
      run.failure = "the child died of signal " + std::to_string(WTERMSIG(status));
      return run;
    }
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      signal = WSTOPSIG(status);  // the child's own signal, handed on
      continue;
    }
    if (entry) {
      user_regs_struct regs;
      if (ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) {
        run.failure = Errno("PTRACE_GETREGS");
        KillChild(pid);
        return run;
      }
      const SyscallArgs args = {regs.rdi, regs.rsi, regs.rdx, regs.r10, regs.r8, regs.r9};
      const auto call = AsFileChangingCall(static_cast<long>(regs.orig_rax), args);
      std::string described = call ? Describe(pid, *call, args) : std::string();
      // A write into a pipe changes no file: the sanitizers' runtime writes to its own pipes in
      // some runs and not in others.
      if (call && described.find("(pipe:[") == std::string::npos) {
        run.calls.push_back(std::move(described));
        if (static_cast<int>(run.calls.size()) == killAt) {
          KillChild(pid);
          run.killed = true;
          return run;
        }
      }
    }
    entry = !entry;
  }
}

#else

TracedRun RunTraced(const std::function<void()>&, int) {
  TracedRun run;
  run.unsupported = "the tracer reads system calls from x86_64 registers only";
  return run;
}

#endif

}  // namespace korvane::test
