#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace korvane {

// The parts one after another, made in one allocation: a run makes several texts for every ghost.
inline std::string Concat(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (const std::string_view part : parts) text += part;
  return text;
}

}  // namespace korvane
