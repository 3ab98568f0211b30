#pragma once

#include <string>

#include "ports/SettingsStore.h"
#include "ui/win32/ApplicationName.h"

namespace korvane {

// The user's settings in the registry:
// HKEY_CURRENT_USER\Software\<company>\<application>\<section>, one string value (REG_SZ) per key.
// The application is the executable's name without extension unless another is given (the command
// line reads the window's settings).
class RegistrySettingsStore : public SettingsStore {
 public:
  explicit RegistrySettingsStore(std::wstring company = L"Ombrel",
                                 const std::wstring& application = ApplicationName());

  std::string Read(const std::string& section, const std::string& key) override;
  void Write(const std::string& section, const std::string& key, const std::string& value) override;

  // Software\<company>\<application>, under HKEY_CURRENT_USER.
  const std::wstring& Branch() const { return branch_; }

 private:
  std::wstring branch_;
};

}  // namespace korvane
