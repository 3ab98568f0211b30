#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace korvane::cli {

// The four passes of a run, in the order the engine makes them.
enum Pass { kRalGrec, kRalBoo, kSibGrec, kSibBoo, kPassCount };

// The search of each pass for the old root, in pass order.
std::array<std::string, kPassCount> PassPatterns(FileSystem& fs, const std::string& oldRoot);

// How many ghosts a run will visit: every match of the four passes' searches.
std::int64_t CountGhosts(FileSystem& fs, const std::string& oldRoot);

// Follows a run through the lines its console shows: the ghosts done so far (moved or failed)
// and the total that ends each pass. A .grec ghost shows as its OK line or the error line of its
// move; a .boo_01 ghost only when its move fails, so a pass's moves are known from its total.
class RunTally {
 public:
  RunTally(FileSystem& fs, const std::string& oldRoot);

  // One console line, without its line end.
  void Take(std::string_view line);

  std::int64_t GhostsDone() const { return finished_ + okInPass_ + failedInPass_; }
  // The total of each pass that has ended, from its total line.
  const std::array<std::int64_t, kPassCount>& Moved() const { return moved_; }

 private:
  void TakeTotal(std::string_view line);

  std::array<std::string, kPassCount> patterns_;
  int pass_ = kRalGrec;
  std::array<std::int64_t, kPassCount> moved_{};
  std::int64_t finished_ = 0;  // ghosts of the passes that ended
  std::int64_t okInPass_ = 0;
  std::int64_t failedInPass_ = 0;
  bool afterOkLine_ = false;
};

}  // namespace korvane::cli
