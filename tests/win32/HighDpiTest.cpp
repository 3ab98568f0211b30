// The Windows 10 calls that tell a window's density and read the manifest's settings.
#undef WINVER
#undef _WIN32_WINNT
#define WINVER 0x0A00
#define _WIN32_WINNT 0x0A00

#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>

#include "platform/win32/WideText.h"

namespace korvane::test {
namespace {

// These tests run in a Wine prefix whose screen has this density (tests/win32/CMakeLists.txt).
constexpr UINT kDpi = 144;

struct Template {
  const char* name;
  int id;
};

std::ostream& operator<<(std::ostream& out, const Template& t) { return out << t.name; }

INT_PTR CALLBACK Inert(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The size the text takes in the control's font, each line as wide as it is (no wrapping).
SIZE TextSize(HWND control, const std::wstring& text, UINT format) {
  const HDC dc = GetDC(control);
  const HGDIOBJ before =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT needed{};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | format);
  SelectObject(dc, before);
  ReleaseDC(control, dc);
  return {needed.right - needed.left, needed.bottom - needed.top};
}

class HighDpiTest : public testing::TestWithParam<Template> {};

TEST_P(HighDpiTest, EveryControlInsideItsDialogAndNoTextCut) {
  const HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(GetParam().id),
                                         nullptr, &Inert, 0);
  ASSERT_NE(dialog, nullptr);
  // Laid out at the screen's density, as a program that declares itself aware is.
  EXPECT_EQ(GetDpiForWindow(dialog), kDpi);
  RECT client;
  GetClientRect(dialog, &client);
  const int edgeX = GetSystemMetricsForDpi(SM_CXEDGE, kDpi);
  const int edgeY = GetSystemMetricsForDpi(SM_CYEDGE, kDpi);

  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring kind = ClassOf(child);
    const std::wstring text = TextOf(child);
    SCOPED_TRACE(Utf8(kind) + " \"" + Utf8(text) + "\"");
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_GE(rect.left, client.left);
    EXPECT_GE(rect.top, client.top);
    EXPECT_LE(rect.right, client.right);
    EXPECT_LE(rect.bottom, client.bottom);

    RECT inside;
    GetClientRect(child, &inside);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    if (kind == L"Edit") {
      // A typed line shows whole in a one-line edit.
      if ((style & ES_MULTILINE) == 0) {
        EXPECT_LE(TextSize(child, L"Ag", 0).cy, inside.bottom);
      }
      continue;
    }
    if (text.empty()) continue;
    const UINT prefix = kind == L"Static" && (style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0;
    const SIZE needed = TextSize(child, text, prefix);
    // A button draws its text inside its raised edge.
    const bool button = kind == L"Button";
    EXPECT_LE(needed.cx, inside.right - (button ? 2 * edgeX : 0));
    EXPECT_LE(needed.cy, inside.bottom - (button ? 2 * edgeY : 0));
  }
  DestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(Templates, HighDpiTest,
                         testing::Values(Template{"SetPaths", 129}, Template{"Main", 102},
                                         Template{"About", 100}),
                         [](const testing::TestParamInfo<Template>& info) {
                           return std::string(info.param.name);
                         });

// What the program's manifest tells Windows of its density, as the system reads it: each screen's
// own, so Windows does not stretch the dialogs as a bitmap.
struct Declaration {
  const wchar_t* space;
  const wchar_t* name;
  const wchar_t* value;
};

TEST(Manifest, DeclaresPerMonitorDpiAwareness) {
  for (const Declaration& d : {Declaration{L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                                           L"dpiAwareness", L"PerMonitorV2, PerMonitor"},
                               Declaration{L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                           L"dpiAware", L"true/pm"}}) {
    wchar_t value[64] = {};
    SIZE_T length = 0;
    EXPECT_TRUE(QueryActCtxSettingsW(0, nullptr, d.space, d.name, value, 64, &length))
        << Utf8(d.name) << ": error " << GetLastError();
    EXPECT_EQ(std::wstring(value), d.value);
  }
}

}  // namespace
}  // namespace korvane::test
