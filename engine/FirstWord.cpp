#include "engine/FirstWord.h"

#include "engine/TagInsertion.h"
#include "engine/TextMode.h"

namespace korvane {

std::optional<std::string> RewriteFirstWord(std::string_view bytes, std::string_view tag) {
  const std::string text = FromTextMode(bytes);
  const std::string_view view = text;
  const std::size_t space = view.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view word = view.substr(0, space);
  if (CountCharacters(word) < 2 || word.find_first_of(std::string_view("\0\x1A", 2)) != word.npos)
    return std::nullopt;
  return ToTextMode(InsertTag(word, tag).append(view.substr(space)));
}

}  // namespace korvane
