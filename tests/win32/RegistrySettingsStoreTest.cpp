/*
 * Tests the settings store against the real registry of the current user. Folders saved through
 * the store are read back both through it and by direct registry calls, so a mistake shared by its
 * reading and writing would still show.
 */
#include "ui/win32/RegistrySettingsStore.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/WideText.h"
#include "ui/Folders.h"

namespace korvane {
namespace {

// The store of this test program's own branch, emptied before and after each test.
class RegistrySettingsStoreTest : public testing::Test {
 protected:
  // Members are built before this body runs, so the store can already name its branch.
  RegistrySettingsStoreTest() { RegDeleteTreeW(HKEY_CURRENT_USER, store_.Branch().c_str()); }
  ~RegistrySettingsStoreTest() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, store_.Branch().c_str());
  }

  // A value as the registry holds it, read without the store; empty with the type when missing.
  std::wstring Value(const std::wstring& section, const std::wstring& name, DWORD& type) {
    const std::wstring key = store_.Branch() + L"\\" + section;
    wchar_t buffer[512] = {};
    DWORD bytes = sizeof buffer;
    type = REG_NONE;
    // Any type is accepted so that the caller can check it. RegGetValueW terminates strings; a
    // value over 1024 bytes does not fit and reads as empty.
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_ANY, &type, buffer,
                     &bytes) != ERROR_SUCCESS)
      return {};
    return buffer;
  }

  RegistrySettingsStore store_;
};

TEST_F(RegistrySettingsStoreTest, LivesUnderTheCompanyAndTheExecutableName) {
  EXPECT_EQ(store_.Branch(), L"Software\\Ombrel\\korvane_win32_tests");
}

TEST_F(RegistrySettingsStoreTest, StoresTheFoldersAsStringValuesUnderPaths) {
  // The trailing backslash and the Japanese characters must survive the conversion to wide text
  // and back.
  const std::string oldRoot = "C:\\Games\\Torvel 1.8\\";
  const std::string newRoot = "D:\\Spiele\\Torvel 日本 1.9";
  SaveFolders(store_, oldRoot, newRoot);

  DWORD type;
  EXPECT_EQ(Value(L"Paths", L"OldTorvel", type), Wide(oldRoot));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(Value(L"Paths", L"NewTorvel", type), Wide(newRoot));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  const FolderPair loaded = LoadFolders(store_);
  EXPECT_EQ(loaded.oldRoot, oldRoot);
  EXPECT_EQ(loaded.newRoot, newRoot);
}

TEST_F(RegistrySettingsStoreTest, MissingValuesLoadAsEmpty) {
  const FolderPair loaded = LoadFolders(store_);
  EXPECT_EQ(loaded.oldRoot, "");
  EXPECT_EQ(loaded.newRoot, "");
  // With one value stored, neither another name in its section nor the same name in another
  // section may find it.
  store_.Write("Paths", "OldTorvel", "C:\\old");
  EXPECT_EQ(store_.Read("Paths", "NewTorvel"), "");
  EXPECT_EQ(store_.Read("Other", "OldTorvel"), "");
}

}  // namespace
}  // namespace korvane
