#include "platform/posix/ExtendedAttributes.h"

#include <errno.h>
#include <sys/types.h>
#include <sys/xattr.h>

#include <cstring>
#include <string>

#include "platform/posix/PosixFileSystem.h"

namespace korvane {
namespace {

// Reads what a call that fills a buffer gives, growing the buffer while what it gives grows under
// it; false with errno set on failure. The first try uses the buffer as it is.
template <typename Call>
bool ReadGrowing(std::string& buffer, Call call) {
  for (;;) {
    const ssize_t got = call(buffer.data(), buffer.size());
    if (got >= 0) {
      buffer.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
    const ssize_t needed = call(nullptr, 0);
    if (needed < 0) return false;
    buffer.resize(static_cast<std::size_t>(needed) + 1);
  }
}

// The destination cannot hold the attribute, or this process may not set it (a security label
// the system's policy keeps to itself).
bool CannotHold(int code) {
  return code == ENOTSUP || code == EOPNOTSUPP || code == E2BIG || code == EPERM || code == EACCES;
}

}  // namespace

ErrorCode CopyExtendedAttributes(int from, int to, bool& copied) {
  copied = false;
  // Most ghosts have none: asked once, with no buffer to make.
  const ssize_t listed = flistxattr(from, nullptr, 0);
  // A source volume without attributes has none to give.
  if (listed < 0) return errno == ENOTSUP || errno == EOPNOTSUPP ? kSuccess : LastError();
  if (listed == 0) return kSuccess;
  std::string names(static_cast<std::size_t>(listed) + 1, '\0');
  if (!ReadGrowing(names,
                   [from](char* into, std::size_t size) { return flistxattr(from, into, size); }))
    return LastError();
  std::string value;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    at += std::strlen(name) + 1;
    value.resize(256);
    if (!ReadGrowing(value, [from, name](char* into, std::size_t size) {
          return fgetxattr(from, name, into, size);
        })) {
      // Removed since it was listed.
      if (errno == ENODATA) continue;
      return LastError();
    }
    if (fsetxattr(to, name, value.data(), value.size(), 0) == 0)
      copied = true;
    else if (!CannotHold(errno))
      return LastError();
  }
  return kSuccess;
}

}  // namespace korvane
