#pragma once

#ifdef _WIN32
#include "ui/win32/RegistrySettingsStore.h"
#else
#include "ui/qtcore/QtSettingsStore.h"
#endif

namespace korvane::cli {

// The settings the window keeps, so that the command line works on the pair the window stored:
// Korvane's branch of the registry on Windows, its settings file elsewhere.
#ifdef _WIN32
class UserSettingsStore : public RegistrySettingsStore {
 public:
  UserSettingsStore() : RegistrySettingsStore(L"Ombrel", L"Korvane") {}
};
#else
using UserSettingsStore = QtSettingsStore;
#endif

}  // namespace korvane::cli
