#include "engine/TagInsertion.h"

namespace korvane {

namespace {
// A character starts at the first byte and at every byte that is not a continuation byte.
bool StartsCharacter(std::string_view text, std::size_t at) {
  return at == 0 || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// Where the last two characters begin; 0 when there are fewer than two.
std::size_t LastTwoCharacters(std::string_view text) {
  int found = 0;
  for (std::size_t at = text.size(); at > 0;) {
    --at;
    if (StartsCharacter(text, at) && ++found == 2) return at;
  }
  return 0;
}
}  // namespace

std::size_t CountCharacters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); ++at)
    if (StartsCharacter(text, at)) ++count;
  return count;
}

std::string TagText(std::string_view tag) {
  std::string text = "tv_";
  text.append(tag);
  text.push_back('_');
  return text;
}

std::string InsertTag(std::string_view name, std::string_view tag) {
  const std::size_t pair = LastTwoCharacters(name);
  std::string result(name.substr(0, pair));
  result.append(TagText(tag));
  result.append(name.substr(pair));
  return result;
}

}  // namespace korvane
