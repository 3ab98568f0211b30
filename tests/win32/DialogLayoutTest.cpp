/*
 * Checks the dialogs and other resources linked into the test executable against values written
 * out by hand. A parameterised test creates each dialog from its template, compares its caption,
 * styles and client size, then walks the child windows in step with the expected control list.
 * Expected positions are kept in dialog units and turned into pixels through the dialog itself, so
 * the comparison follows its font. A separate test reads a string, an icon and the version block
 * straight from the module.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/win32/WideText.h"

namespace korvane::test {
namespace {

// One control as a template lays it out, in dialog units.
struct Control {
  // Compared with what GetClassNameW returns, so the case counts: Button, not BUTTON.
  const wchar_t* kind;  // the window class
  int id;               // -1 for none
  const char* text;
  int x, y, width, height;
  DWORD style;  // these bits must be set
};

// One dialog template: its caption, styles, client size in dialog units and controls in order.
struct Template {
  const char* name;
  int id;
  const char* caption;
  // The bits in style and exStyle must all be set, and those in the two absent masks must all be
  // clear. A bit in neither mask is not checked, so styles the system adds by itself do no harm. A
  // mask of 0 checks nothing.
  DWORD style, absentStyle, exStyle, absentExStyle;
  int width, height;
  // Order counts: the test pairs entry n with the nth child window.
  std::vector<Control> controls;
};

// GoogleTest uses this to print a parameter by its name in failure messages instead of as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Template& t) { return out << t.name; }

// Has its own name because the test takes this bit out of the general style comparison and checks
// an edit's border separately.
constexpr DWORD kEditBorder = WS_BORDER;
const char* const kAbout =
    "Korvane Version 1.0\nCopyright (C) 2026 Ombrel\n\nConverter tool for Torvel v1.9\n\n"
    "With thanks to the Torvel modders";

const Template kTemplates[] = {
    {"SetPaths",
     129,
     "Set Torvels Paths",
     WS_POPUP | WS_CAPTION | WS_SYSMENU,
     DS_MODALFRAME | WS_VISIBLE,
     WS_EX_TOOLWINDOW,
     WS_EX_APPWINDOW | WS_EX_TOPMOST,
     347,
     54,
     {{L"Button", 1000, "Set", 315, 7, 25, 40, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {L"Edit", 1001, "", 31, 18, 231, 12, kEditBorder | ES_AUTOHSCROLL | WS_TABSTOP},
      {L"Edit", 1002, "", 31, 34, 231, 12, kEditBorder | ES_AUTOHSCROLL | WS_TABSTOP},
      {L"Static", -1, "From :", 7, 19, 21, 8, SS_LEFT},
      {L"Static", -1, "To :", 7, 36, 15, 8, SS_LEFT},
      {L"Static", -1, "Convert Torvel Ghosts :", 7, 7, 131, 8, SS_LEFT},
      {L"Button", 1003, "Browse", 268, 34, 41, 13, BS_PUSHBUTTON | WS_TABSTOP},
      {L"Button", 1004, "Browse", 268, 18, 41, 13, BS_PUSHBUTTON | WS_TABSTOP}}},
    {"Main",
     102,
     "Korvane",
     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
     0,
     WS_EX_APPWINDOW,
     WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
     415,
     178,
     {{L"Button", 1, "Convert", 358, 7, 50, 82, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {L"Button", 1006, "Set Paths", 358, 89, 50, 82, BS_PUSHBUTTON | WS_TABSTOP},
      {L"Edit", 1005, "", 7, 7, 342, 164,
       ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL | kEditBorder}}},
    {"About",
     100,
     "About Korvane",
     WS_POPUP | WS_CAPTION,
     WS_SYSMENU,
     WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_STATICEDGE | WS_EX_RIGHT,
     WS_EX_APPWINDOW,
     197,
     90,
     {{L"Static", -1, kAbout, 47, 21, 118, 54, SS_CENTER | SS_NOPREFIX},
      {L"Button", -1, "About ...", 7, 4, 183, 79, BS_GROUPBOX},
      {L"Static", -1, "", 19, 21, 21, 20, SS_ICON}}},
};

// Returning FALSE leaves the messages to the default dialog handling, so the window shows what the
// template alone yields.
INT_PTR CALLBACK Inert(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The buffer starts zeroed, so a failed call gives an empty name. Names are cut at 63 characters,
// which leaves room for the terminator.
std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// GetWindowTextW counts the terminator in its limit, hence the extra place. Its return value
// leaves the terminator out and trims the string: for "Set" the buffer holds 4 characters and the
// result 3.
std::string TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Utf8(text);
}

// A rectangle in dialog units, in the dialog's pixels: position and size are each scaled, as
// the system does when it makes the controls.
RECT Pixels(HWND dialog, int x, int y, int width, int height) {
  // Width and height travel in the right and bottom fields so that they are scaled as lengths.
  // With 6 pixels to 4 units, x 7 gives 10.5 and width 21 gives 31.5; rounded up one by one they
  // put the right edge at 43, while 28 scaled at once would put it at 42.
  RECT scaled{x, y, width, height};
  MapDialogRect(dialog, &scaled);
  return {scaled.left, scaled.top, scaled.left + scaled.right, scaled.top + scaled.bottom};
}

void ExpectRect(const RECT& actual, const RECT& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

class DialogLayoutTest : public testing::TestWithParam<Template> {};

TEST_P(DialogLayoutTest, MatchesItsTemplateTable) {
  const Template& t = GetParam();
  // The dialog is modeless, so the call returns at once and no message loop is needed.
  const HWND dialog =
      CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(t.id), nullptr, &Inert, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TextOf(dialog), t.caption);
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
  EXPECT_EQ(style & t.style, t.style);
  EXPECT_EQ(style & t.absentStyle, 0u);
  EXPECT_EQ(exStyle & t.exStyle, t.exStyle);
  EXPECT_EQ(exStyle & t.absentExStyle, 0u);
  RECT client;
  GetClientRect(dialog, &client);
  ExpectRect(client, Pixels(dialog, 0, 0, t.width, t.height));

  std::size_t index = 0;
  // The dialog manager creates the controls in template order, and this walk from the top of the
  // z-order meets them in that same order.
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT), ++index) {
    // Stops at a surplus child before the index runs past the table; the count after the loop
    // catches a missing one.
    ASSERT_LT(index, t.controls.size());
    const Control& c = t.controls[index];
    SCOPED_TRACE("control " + std::to_string(index) + " \"" + c.text + "\"");
    EXPECT_EQ(ClassOf(child), c.kind);
    EXPECT_EQ(GetDlgCtrlID(child), c.id);
    const std::wstring kind = c.kind;
    // SS_ICON is a number in the type bits, so they are masked out before comparing. A template's
    // title for an icon control names the icon, so it is not compared as text.
    const bool icon = kind == L"Static" && (c.style & SS_TYPEMASK) == SS_ICON;
    if (!icon) {
      EXPECT_EQ(TextOf(child), c.text);
    }
    const DWORD childStyle = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    EXPECT_EQ(childStyle & c.style & ~kEditBorder, c.style & ~kEditBorder);
    // A button's kind is a number in its low bits, not a set of flags.
    if (kind == L"Button") {
      // The check for set bits would let a group box, type 7, pass for a default push button, type
      // 1, since 7 & 1 is 1.
      EXPECT_EQ(childStyle & BS_TYPEMASK, c.style & BS_TYPEMASK);
    }
    // The system draws an edit's border as a sunken edge in a dialog.
    if (kind == L"Edit") {
      const DWORD childExStyle = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_EXSTYLE));
      EXPECT_TRUE((childStyle & WS_BORDER) != 0 || (childExStyle & WS_EX_CLIENTEDGE) != 0);
    }
    // The comparison above shows only that bits are present, so a missing tab stop needs a check
    // of its own.
    if (kind == L"Edit" && (c.style & ES_READONLY)) {
      EXPECT_EQ(childStyle & WS_TABSTOP, 0u);
    }
    RECT rect;
    GetWindowRect(child, &rect);
    // GetWindowRect answers in screen coordinates. A null source window means the screen, and the
    // count of 2 converts the rectangle as its two corner points.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    const RECT expected = Pixels(dialog, c.x, c.y, c.width, c.height);
    if (icon) {
      // An icon control takes the size of its icon.
      EXPECT_EQ(rect.left, expected.left);
      EXPECT_EQ(rect.top, expected.top);
    } else {
      ExpectRect(rect, expected);
    }
  }
  EXPECT_EQ(index, t.controls.size());
  DestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogLayoutTest, testing::ValuesIn(kTemplates),
                         [](const testing::TestParamInfo<Template>& info) {
                           // This becomes part of the test's name, so it must be unique and hold
                           // only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST(Resources, HoldTheAboutEntryTheIconAndTheVersion) {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  wchar_t text[64] = {};
  ASSERT_GT(LoadStringW(module, 101, text, 64), 0);
  EXPECT_EQ(std::wstring(text), L"&About Korvane...");
  // Icon 128 in each size it holds.
  for (const int size : {16, 32, 48}) {
    const HICON icon = static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(128), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    EXPECT_NE(icon, nullptr) << size;
    // Loaded without LR_SHARED, the icon belongs to the caller.
    if (icon != nullptr) DestroyIcon(icon);
  }
  const HRSRC version = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION);
  ASSERT_NE(version, nullptr);
  const void* data = LockResource(LoadResource(module, version));
  // The query runs on a writable copy, since resource memory is read-only. The pointers it returns
  // lead into this copy, which must outlive them.
  std::vector<char> copy(static_cast<const char*>(data),
                         static_cast<const char*>(data) + SizeofResource(module, version));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(copy.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Each half packs two 16-bit numbers: 0x00010000 is 1.0 and 0x00000001 is 0.1, together version
  // 1.0.0.1.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
  for (const wchar_t* name : {L"InternalName", L"OriginalFilename"}) {
    wchar_t* value = nullptr;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    ASSERT_TRUE(
        VerQueryValueW(copy.data(), query.c_str(), reinterpret_cast<void**>(&value), &length));
    EXPECT_EQ(std::wstring(value), L"Korvane.exe");
  }
}

}  // namespace
}  // namespace korvane::test
