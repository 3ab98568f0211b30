/*
 * Keeps settings as string values in the current user's registry, converting between UTF-8 and
 * UTF-16. Each call opens its key afresh, so no handle is held between calls. Read gives an empty
 * string for a missing value or a failure.
 */
#include "ui/win32/RegistrySettingsStore.h"

#include <windows.h>

#include "platform/win32/WideText.h"

namespace korvane {

RegistrySettingsStore::RegistrySettingsStore(std::wstring company, const std::wstring& application)
    : branch_(L"Software\\" + company + L"\\" + application) {}

std::string RegistrySettingsStore::Read(const std::string& section, const std::string& key) {
  const std::wstring subkey = branch_ + L"\\" + Wide(section);
  const std::wstring name = Wide(key);
  DWORD bytes = 0;
  // This first call only asks for the size; a value of another type than REG_SZ is refused.
  if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                   &bytes) != ERROR_SUCCESS)
    return {};
  // The size is in bytes with the terminator: "abc" reports 8, giving 8 / 2 + 1 = 5 characters,
  // later cut to 3.
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, subkey.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr,
                   value.data(), &bytes) != ERROR_SUCCESS)
    return {};
  value.resize(wcsnlen(value.c_str(), value.size()));
  return Utf8(value);
}

void RegistrySettingsStore::Write(const std::string& section, const std::string& key,
                                  const std::string& value) {
  const std::wstring subkey = branch_ + L"\\" + Wide(section);
  HKEY handle;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_SET_VALUE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
    return;
  const std::wstring text = Wide(value);
  // The stored size must count the terminator: "abc" takes (3 + 1) * 2 = 8 bytes.
  RegSetValueExW(handle, Wide(key).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
}

}  // namespace korvane
