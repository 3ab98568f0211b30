#pragma once

#include <span>
#include <string_view>

namespace korvane {

// A dialog as its template in Korvane.rc lays it out, in dialog units. The tables are made from
// the templates at build time (cmake/DialogLayouts.cmake), so every front end lays its dialogs out
// the same way.
enum class ControlKind { kDEFPUSHBUTTON, kPUSHBUTTON, kEDITTEXT, kLTEXT, kCTEXT, kGROUPBOX, kICON };

struct ControlLayout {
  ControlKind kind;
  int id;  // -1 for a control without one
  std::string_view text;
  int x, y, width, height;
};

struct DialogLayout {
  int id;
  std::string_view caption;
  int width, height;
  std::span<const ControlLayout> controls;

  // The control with this ID; the first one when several have it.
  const ControlLayout& Control(int controlId) const {
    for (const ControlLayout& control : controls)
      if (control.id == controlId) return control;
    return controls.front();
  }
};

// A string of the string table, with its ID.
struct StringResource {
  int id;
  std::string_view text;
};

// The string with this ID in a table; empty when there is none.
constexpr std::string_view FindString(std::span<const StringResource> strings, int id) {
  for (const StringResource& string : strings)
    if (string.id == id) return string.text;
  return {};
}

}  // namespace korvane
