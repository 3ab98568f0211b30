/*
 * Translates between the port's error codes and those of Windows. The table pairs the two for the
 * portable side, LastError turns a failed call's code into an ErrorCode, and SystemErrorText gives
 * the words for a native code.
 */
#include <windows.h>

#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileSystem.h"

namespace korvane {
namespace {

// Windows has one code for a folder where a file was expected and the other way round.
constexpr SystemErrorCode kCodes[] = {
    {kOutOfMemory, ERROR_NOT_ENOUGH_MEMORY},
    {kLockHeld, ERROR_LOCK_VIOLATION},
    {kInvalidData, ERROR_INVALID_DATA},
    {kNameTooLong, ERROR_FILENAME_EXCED_RANGE},
    {kNotFound, ERROR_FILE_NOT_FOUND},
    {kPathNotFound, ERROR_PATH_NOT_FOUND},
    {kFileExists, ERROR_FILE_EXISTS},
    {kIsLink, ERROR_CANT_RESOLVE_FILENAME},
    {kDiskFull, ERROR_DISK_FULL},
    {kInputOutput, ERROR_IO_DEVICE},
    {kCrossVolume, ERROR_NOT_SAME_DEVICE},
    {kNotFolder, ERROR_DIRECTORY},
    {kIsFolder, ERROR_DIRECTORY},
    {kNotRegular, ERROR_BAD_FILE_TYPE},
    {kTooLarge, ERROR_FILE_TOO_LARGE},
};

}  // namespace

// The span stays valid for the whole run, since the table is static.
std::span<const SystemErrorCode> SystemErrorCodes() { return kCodes; }

std::string SystemErrorText(int native) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system takes the address of the pointer, hence the cast, and
  // allocates the text itself. IGNORE_INSERTS leaves marks such as %1 alone, as no arguments are
  // given for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, static_cast<DWORD>(native), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length == 0 ? "Unknown error " + std::to_string(native)
                                 : Utf8(std::wstring_view(buffer, length));
  // Freed only now that text holds its own converted copy.
  if (buffer != nullptr) LocalFree(buffer);
  // FormatMessage ends its text with a line end, at times after a space.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

ErrorCode LastError() {
  // Read before anything else, since another system call may overwrite the thread's code.
  const DWORD code = GetLastError();
  return code == ERROR_ALREADY_EXISTS ? kFileExists : ErrorCode::FromSystem(static_cast<int>(code));
}

}  // namespace korvane
