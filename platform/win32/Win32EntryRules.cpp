#include <windows.h>

#include <string>

#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileSystem.h"

namespace korvane {

// Windows removes a read-only file as any other (Remove clears the attribute) and has no sticky
// folders nor flags of its own: only a volume mounted read-only stops a change.
ErrorCode Win32FileSystem::RulesOf(const std::string& path, EntryRules& rules) {
  const std::wstring wide = WidePath(path);
  if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) return LastError();
  std::wstring volume(wide.size() + MAX_PATH, L'\0');
  if (!GetVolumePathNameW(wide.c_str(), volume.data(), static_cast<DWORD>(volume.size())))
    return LastError();
  DWORD flags = 0;
  if (!GetVolumeInformationW(volume.c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0))
    return LastError();
  rules.readOnlyVolume = (flags & FILE_READ_ONLY_VOLUME) != 0;
  return kSuccess;
}

}  // namespace korvane
