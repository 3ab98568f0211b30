/*
 * Tests where the folder for journals lies and what a conversion does when that folder cannot be
 * made. The fixture saves LOCALAPPDATA, each test sets or removes it before asking for the folder,
 * and the destructor puts it back, because the environment is shared by the whole process.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "platform/win32/WideText.h"
#include "tests/support/RecordingUserInterface.h"
#include "tests/support/TempDir.h"
#include "ui/Converter.h"

namespace korvane::test {
namespace {

// The first call returns the size with the terminator, or 0 for a missing variable; the second
// returns the length without it. A value of 4 characters gives 5, then 4. A variable that is set
// but empty gives 1, then 0, and so stays distinct from a missing one.
std::optional<std::wstring> Variable(const wchar_t* name) {
  std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
  if (value.empty()) return std::nullopt;
  value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
  return value;
}

// A missing path gives INVALID_FILE_ATTRIBUTES, which has every bit set, so testing the directory
// bit alone would take it for a folder.
bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder of the journals, %LOCALAPPDATA%\Ombrel\Korvane, with the variable as each test sets
// it; it is put back afterwards.
class StateFolderTest : public testing::Test {
 protected:
  ~StateFolderTest() override {
    // A null value removes the variable, so one that was missing before is missing again.
    SetEnvironmentVariableW(L"LOCALAPPDATA", saved_ ? saved_->c_str() : nullptr);
  }

  void SetLocalAppData(const std::string& value) {
    SetEnvironmentVariableW(L"LOCALAPPDATA", Wide(value).c_str());
  }

  TempDir dir_;
  const std::unique_ptr<FileSystem> fs_ = NativeFileSystem();

 private:
  // Read while the fixture is being built, before a test body can change the variable.
  const std::optional<std::wstring> saved_ = Variable(L"LOCALAPPDATA");
};

TEST_F(StateFolderTest, IsUnderLocalAppData) {
  SetLocalAppData(dir_.Path());
  std::string folder;
  EXPECT_EQ(fs_->StateFolder(folder, true), kSuccess);
  EXPECT_EQ(folder, dir_ / "Ombrel/Korvane");
  EXPECT_TRUE(IsFolder(folder));
}

TEST_F(StateFolderTest, WithoutTheVariableIsWhereTheShellKeepsItsFolder) {
  SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr);
  PWSTR known = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known)));
  const std::string expected = Utf8(known) + "\\Ombrel\\Korvane";
  // The shell allocated this string for the caller to free; the expected path already holds its
  // own copy.
  CoTaskMemFree(known);
  std::string folder;
  EXPECT_EQ(fs_->StateFolder(folder, true), kSuccess);
  EXPECT_EQ(folder, expected);
  EXPECT_TRUE(IsFolder(folder));
}

TEST_F(StateFolderTest, AJournalThatCannotBeWrittenNamesItsFolderAndConvertsNothing) {
  // A file where the company's folder would be.
  SetLocalAppData(dir_.Path());
  WriteBytes(dir_ / "Ombrel", "");
  const std::string old = dir_ / "old", neu = dir_ / "new";
  WriteBytes(old + "\\ghosts\\bigmap01.grec", "bigmap01 2 17\r\n");
  WriteBytes(neu + "\\system\\readme.txt", "");
  RecordingUserInterface ui;
  Converter converter(ui, *fs_);
  converter.state.oldRoot = old;
  converter.state.newRoot = neu;
  converter.WriteJournals(true);
  converter.OnConvert();

  const std::vector<std::string> warnings = ui.Texts(UiCall::Kind::kWarn);
  ASSERT_EQ(warnings.size(), 1u);
  const std::string start =
      "Can't write the journal of this run in " + (dir_ / "Ombrel/Korvane") + " -> ";
  EXPECT_TRUE(warnings[0].starts_with(start)) << warnings[0];
  const std::string end = "\r\nNo ghost was converted. Free some space on its disk, or make " +
                          (dir_ / "Ombrel/Korvane") +
                          " a folder you can write to, then convert again.";
  // The system's reason stands between the two fixed parts and its wording can vary, so only its
  // presence is checked, by length.
  EXPECT_GT(warnings[0].size(), start.size() + end.size()) << "the system's reason";
  EXPECT_TRUE(warnings[0].ends_with(end)) << warnings[0];
  EXPECT_EQ(ListNames(old + "\\ghosts"), std::vector<std::string>{"bigmap01.grec"});
}

}  // namespace
}  // namespace korvane::test
