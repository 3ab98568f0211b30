#include "tests/platform/SystemCallFilter.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <cstdint>
#include <vector>

namespace korvane::test {
namespace {

using Program = std::vector<sock_filter>;

// The offset of the low 32 bits of a system call's argument.
constexpr std::uint32_t ArgumentLowWord(unsigned index) {
  return offsetof(seccomp_data, args) + index * sizeof(__u64) +
         (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0 : 4);
}

// What a rule makes of the call it matches.
constexpr std::uint32_t Fail(int code) {
  return SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(code);
}

// The call gets `action` whenever the low word of its argument passes the test (BPF_JSET: any
// bit of operand set; BPF_JEQ: equal to operand); every flag the tests look at lives there.
// Other calls go on to the next rule.
void OnArgument(Program& program, long call, unsigned argument, std::uint16_t test,
                std::uint32_t operand, std::uint32_t action) {
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 3));
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ArgumentLowWord(argument)));
  program.push_back(BPF_JUMP(BPF_JMP | test | BPF_K, operand, 0, 1));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, action));
}

// The call always gets `action`.
void OnCall(Program& program, long call, std::uint32_t action) {
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, action));
}

// Puts the program in place for the rest of the process's life, after its rules every other
// call is let through.
bool Install(Program& program) {
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace

bool ImitateFileSystemWithout(const MissingFeatures& missing) {
  Program program;
  if (missing.renameFlags)
    OnArgument(program, SYS_renameat2, 4, BPF_JSET, 0xFFFFFFFFu, Fail(EINVAL));
  if (missing.hardLinks) {
    OnCall(program, SYS_linkat, Fail(EPERM));
#ifdef SYS_link
    OnCall(program, SYS_link, Fail(EPERM));
#endif
  }
  if (missing.linksByDescriptor)
    OnArgument(program, SYS_linkat, 4, BPF_JSET, AT_EMPTY_PATH, Fail(ENOENT));
  if (missing.anonymousFiles) {
    // O_TMPFILE holds O_DIRECTORY; only its own bit tells it apart.
    constexpr std::uint32_t kTmpFileBit = O_TMPFILE & ~O_DIRECTORY;
    OnArgument(program, SYS_openat, 2, BPF_JSET, kTmpFileBit, Fail(EOPNOTSUPP));
#ifdef SYS_open
    OnArgument(program, SYS_open, 1, BPF_JSET, kTmpFileBit, Fail(EOPNOTSUPP));
#endif
  }
  return Install(program);
}

bool KillAt(KillPoint point) {
  // A kill, not a crash: no core file is left behind.
  const rlimit noCore{0, 0};
  if (setrlimit(RLIMIT_CORE, &noCore) != 0) return false;
  Program program;
  switch (point) {
    case KillPoint::kPlainRename:
#ifdef SYS_rename
      OnCall(program, SYS_rename, SECCOMP_RET_KILL_PROCESS);
#endif
      OnCall(program, SYS_renameat, SECCOMP_RET_KILL_PROCESS);
      OnArgument(program, SYS_renameat2, 4, BPF_JEQ, 0, SECCOMP_RET_KILL_PROCESS);
      break;
    case KillPoint::kUnlink:
#ifdef SYS_unlink
      OnCall(program, SYS_unlink, SECCOMP_RET_KILL_PROCESS);
#endif
      OnCall(program, SYS_unlinkat, SECCOMP_RET_KILL_PROCESS);
      break;
  }
  return Install(program);
}

}  // namespace korvane::test
