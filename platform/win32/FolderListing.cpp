/*
 * Walks a folder with one Win32 find handle and passes its entries to a callback, treating a
 * missing folder as empty.
 */
#include "platform/win32/FolderListing.h"

#include <string_view>

#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileSystem.h"

namespace korvane {
namespace {

struct FindCloser {
  HANDLE find;
  ~FindCloser() { FindClose(find); }
};

bool IsMissing(ErrorCode code) {
  const int native = code.Native();
  return native == ERROR_FILE_NOT_FOUND || native == ERROR_PATH_NOT_FOUND ||
         native == ERROR_DIRECTORY || native == ERROR_INVALID_NAME;
}

}  // namespace

ErrorCode ListFolder(const std::string& folder,
                     const std::function<void(const WIN32_FIND_DATAW&)>& visit) {
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileExW(WidePath(folder + "\\*").c_str(), FindExInfoBasic, &entry,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    const ErrorCode code = LastError();
    return IsMissing(code) ? kSuccess : code;
  }
  // Made only after the check above, so FindClose gets a valid handle, and gets it also when visit
  // throws.
  const FindCloser closer{find};
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") visit(entry);
  } while (FindNextFileW(find, &entry));
  // FindNextFileW returns false at the end and on failure alike; the code is read before closer's
  // FindClose can change it.
  const ErrorCode code = LastError();
  return code.Native() == ERROR_NO_MORE_FILES ? kSuccess : code;
}

}  // namespace korvane
