/*
 * Moves and tags a .grec in one MoveRewritten call, handing the same rewrite to the journal's hook
 * along with the journal's form of the path.
 */
#include "engine/Converter.h"
#include "engine/FirstWord.h"
#include "engine/JournalHook.h"

namespace korvane {

RewrittenMove Converter::EditGrec(const std::string& from, const std::string& to,
                                  const std::string& tag) {
  FirstWordRewrite rewrite(tag);
  const std::string journalTo = JournalPath(to);
  JournalHook hook(journal_, from, journalTo, &rewrite);
  return fs_.MoveRewritten(from, to, rewrite, &hook);
}

}  // namespace korvane
