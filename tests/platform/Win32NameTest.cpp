#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/NativeFileSystem.h"
#include "platform/win32/WideText.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

struct NameCase {
  const wchar_t* name;
  bool kept;
};

// What a listing may hand over, and whether its UTF-8 form names the same entry again.
const NameCase kNames[] = {
    {L"plain.grec", true},
    {L"caf\u00e9 \u00e0 Z\u00fcrich.grec", true},
    {L"\U0001F47B.grec", true},      // a surrogate pair
    {L"x\xD83D.grec", false},        // a high surrogate alone
    {L"x\xD83D", false},             // ... at the end
    {L"x\xDC7B.grec", false},        // a low surrogate alone
    {L"x\xDC7B\xD83D.grec", false},  // a pair the wrong way round
    {L"bad\uFFFD.grec", false},      // Linux bytes that are no UTF-8, under Wine
    {L"a:b.grec", false},            // a Linux name with a colon, under Wine
    {L"why?.grec", false},
    {L"tab\t.grec", false},
};

TEST(Win32NameTest, KeepsOnlyNamesThatComeBackExactly) {
  for (const NameCase& c : kNames) {
    const std::wstring_view name = c.name;
    EXPECT_EQ(KeepsName(name), c.kept) << korvane::Utf8(name);
    if (c.kept) {
      EXPECT_EQ(Wide(korvane::Utf8(name)), name) << korvane::Utf8(name);
    }
  }
  // A name not kept is still shown, in valid UTF-8.
  EXPECT_EQ(korvane::Utf8(std::wstring_view(L"x\xD83D.grec")), "x\xEF\xBF\xBD.grec");
}

// A real entry whose name holds U+FFFD, as Wine lists a Linux name that is no UTF-8, is found and
// told as inexact; its neighbours are not.
TEST(Win32NameTest, FindTellsANameThatIsNotKept) {
  TempDir dir;
  WriteBytes(dir / "plain.grec", "");
  WriteBytes(dir / "caf\xC3\xA9.grec", "");
  WriteBytes(dir / "bad\xEF\xBF\xBD.grec", "");
  const std::unique_ptr<FileSystem> fs = NativeFileSystem();
  std::vector<FoundFile> found;
  ASSERT_EQ(fs->Find(dir / "*.grec", found), kSuccess);
  std::vector<std::pair<std::string, bool>> told;
  for (const FoundFile& file : found) told.emplace_back(file.title, file.inexact);
  std::sort(told.begin(), told.end());
  EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{
                      {"bad\xEF\xBF\xBD", true}, {"caf\xC3\xA9", false}, {"plain", false}}));
}

}  // namespace
}  // namespace korvane::test
