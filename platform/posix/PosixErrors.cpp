#include <errno.h>
#include <string.h>

#include <iterator>

#include "platform/posix/PosixFileSystem.h"

namespace korvane {
namespace {

// strerror_r comes in two forms, chosen by the C library: the GNU one returns the text, the
// POSIX one fills the buffer and returns 0.
[[maybe_unused]] const char* ErrorTextOf(const char* text, const char* /*buffer*/) { return text; }
[[maybe_unused]] const char* ErrorTextOf(int result, const char* buffer) {
  return result == 0 ? buffer : "Unknown error";
}

// POSIX has one code for a missing entry and a missing folder on the way, and one for an invalid
// argument and a file of the wrong type.
constexpr SystemErrorCode kCodes[] = {
    {kOutOfMemory, ENOMEM},       {kLockHeld, EWOULDBLOCK}, {kInvalidData, EINVAL},
    {kNameTooLong, ENAMETOOLONG}, {kNotFound, ENOENT},      {kPathNotFound, ENOENT},
    {kFileExists, EEXIST},        {kIsLink, ELOOP},         {kDiskFull, ENOSPC},
    {kInputOutput, EIO},          {kCrossVolume, EXDEV},    {kIsFolder, EISDIR},
    {kNotRegular, EINVAL},        {kNotFolder, ENOTDIR},    {kTooLarge, EFBIG},
};

}  // namespace

std::span<const SystemErrorCode> SystemErrorCodes() { return kCodes; }

std::string SystemErrorText(int native) {
  char buffer[256] = {};
  return ErrorTextOf(strerror_r(native, buffer, sizeof buffer), buffer);
}

ErrorCode LastError() { return ErrorCode::FromSystem(errno); }

}  // namespace korvane
