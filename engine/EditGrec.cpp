#include "engine/Converter.h"
#include "engine/FirstWord.h"
#include "engine/JournalHook.h"

namespace korvane {

RewrittenMove Converter::EditGrec(const std::string& from, const std::string& to,
                                  const std::string& tag) {
  FirstWordRewrite rewrite(tag);
  JournalHook hook(journal_, from, to, &rewrite);
  return fs_.MoveRewritten(from, to, rewrite, &hook);
}

}  // namespace korvane
