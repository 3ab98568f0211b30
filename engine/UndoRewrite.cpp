#include "engine/UndoRewrite.h"

#include <algorithm>

namespace korvane {

ContentRewrite::Verdict UndoRewrite::Examine(std::string_view chunk, bool atEnd) {
  hash_.Add(chunk);
  // Rewritten as a trial, so that the bytes the insertion's place holds are seen to be the
  // insertion: a journal that names another place would cut other bytes out of the ghost.
  trial_.clear();
  Rewrite(examined_, chunk, trial_);
  examined_ += chunk.size();
  if (!atEnd) return Verdict::kNeedMore;
  const bool same = examined_ == record_.size && hash_.Value() == record_.hash &&
                    insertionSkipped_ && skipping_ == 0 && insertionFound_;
  return same ? Verdict::kRewrite : Verdict::kKeep;
}

void UndoRewrite::Take(char c, std::string& out) {
  if (pendingCr_) {
    pendingCr_ = false;
    if (c == '\n') {
      // The rewrite wrote a CR before every bare LF.
      if (!lineEnd_.NextBare()) {
        out.push_back('\r');
        ++written_;
      }
      out.push_back('\n');
      ++written_;
      return;
    }
    out.push_back('\r');
    ++written_;
  }
  if (skipping_ > 0) {
    if (c != record_.insertion[record_.insertion.size() - skipping_]) insertionFound_ = false;
    --skipping_;
    return;
  }
  if (!insertionSkipped_ && written_ == record_.insertAt && !record_.insertion.empty()) {
    insertionSkipped_ = true;
    insertionFound_ = c == record_.insertion[0];
    skipping_ = record_.insertion.size() - 1;
    return;
  }
  if (c == '\r') {
    pendingCr_ = true;
    return;
  }
  out.push_back(c);
  ++written_;
}

void UndoRewrite::Rewrite(std::uint64_t offset, std::string_view chunk, std::string& out) {
  if (offset == 0) {
    pendingCr_ = false;
    lineEnd_ = LineEnds::Cursor(record_.lineEnds);
    written_ = 0;
    insertionSkipped_ = false;
    insertionFound_ = false;
    skipping_ = 0;
  }
  out.reserve(out.size() + chunk.size());
  for (std::size_t at = 0; at < chunk.size();) {
    // Byte by byte only where a line end or the insertion is being read; the bytes up to the
    // next CR go as they are, at once.
    if (pendingCr_ || skipping_ > 0 || (!insertionSkipped_ && !record_.insertion.empty())) {
      Take(chunk[at++], out);
      continue;
    }
    const std::size_t cr = std::min(chunk.find('\r', at), chunk.size());
    out.append(chunk.substr(at, cr - at));
    written_ += cr - at;
    at = cr;
    if (at < chunk.size()) Take(chunk[at++], out);
  }
  // A CR that ends the file has no LF to wait for.
  if (pendingCr_ && offset + chunk.size() >= record_.size) {
    pendingCr_ = false;
    out.push_back('\r');
    ++written_;
  }
}

}  // namespace korvane
