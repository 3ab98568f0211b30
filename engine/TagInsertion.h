#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// UTF-8 characters: a continuation byte (0x80-0xBF) belongs to the character before it.
std::size_t CountCharacters(std::string_view text);

// What goes into a name and into a first word for the tag of a ghost set: "tv_", the tag, "_".
std::string TagText(std::string_view tag);

// All but the last two characters of the name, "tv_", the tag, "_", then those two characters:
// 'bigmap01' with "ral" gives 'bigmaptv_ral_01'. A name of fewer than two characters is the pair
// set aside in full: 'x' gives 'tv_ral_x'.
std::string InsertTag(std::string_view name, std::string_view tag);

}  // namespace korvane
