#include "engine/Converter.h"
#include "engine/FirstWord.h"

namespace korvane {

RewrittenMove Converter::EditGrec(const std::string& from, const std::string& to,
                                  const std::string& tag) {
  FirstWordRewrite rewrite(tag);
  return fs_.MoveRewritten(from, to, rewrite);
}

}  // namespace korvane
