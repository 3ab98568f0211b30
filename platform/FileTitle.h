#pragma once

#include <string>

namespace korvane {

// A found file's title: its name without the last extension. "a.b.grec" gives "a.b", ".grec" "".
inline std::string TitleOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace korvane
