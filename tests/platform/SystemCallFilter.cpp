#include "tests/platform/SystemCallFilter.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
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

// The call fails with code whenever any bit of mask is set in the low word of its argument;
// every flag the tests look at lives there. Other calls go on to the next rule.
void RefuseWithBits(Program& program, long call, unsigned argument, std::uint32_t mask, int code) {
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 3));
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ArgumentLowWord(argument)));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, mask, 0, 1));
  program.push_back(
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(code)));
}

// The call always fails with code.
void Refuse(Program& program, long call, int code) {
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1));
  program.push_back(
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(code)));
}

}  // namespace

bool ImitateFileSystemWithout(const MissingFeatures& missing) {
  Program program;
  if (missing.renameFlags) RefuseWithBits(program, SYS_renameat2, 4, 0xFFFFFFFFu, EINVAL);
  if (missing.hardLinks) {
    Refuse(program, SYS_linkat, EPERM);
#ifdef SYS_link
    Refuse(program, SYS_link, EPERM);
#endif
  }
  if (missing.linksByDescriptor) RefuseWithBits(program, SYS_linkat, 4, AT_EMPTY_PATH, ENOENT);
  if (missing.anonymousFiles) {
    // O_TMPFILE holds O_DIRECTORY; only its own bit tells it apart.
    constexpr std::uint32_t kTmpFileBit = O_TMPFILE & ~O_DIRECTORY;
    RefuseWithBits(program, SYS_openat, 2, kTmpFileBit, EOPNOTSUPP);
#ifdef SYS_open
    RefuseWithBits(program, SYS_open, 1, kTmpFileBit, EOPNOTSUPP);
#endif
  }
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace korvane::test
