#include "engine/FirstWord.h"

#include "engine/TagInsertion.h"

namespace korvane {

namespace {
// More of a first word than a person reads in a listing.
constexpr std::size_t kLongestShownWord = 256;
// Of a longer word, its end is shown too: where the tag goes.
constexpr std::size_t kShownTail = 32;

bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Cuts a text's end back to the last whole UTF-8 character.
void CutToWholeCharacters(std::string& text) {
  std::size_t start = text.size();
  while (start > 0 && Continuation(text[start - 1])) --start;
  if (start == 0) return;
  const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (text.size() - (start - 1) < length) text.resize(start - 1);
}
}  // namespace

FirstWordRewrite::FirstWordRewrite(std::string tag) : insertion_(TagText(tag)) {}

ContentRewrite::Verdict FirstWordRewrite::Examine(std::string_view chunk, bool atEnd) {
  for (const char c : chunk) {
    const std::uint64_t at = seen_++;
    if (c == ' ') {
      if (characters_ < 2) return Verdict::kKeep;
      insertAt_ = previousStart_;
      return Verdict::kRewrite;
    }
    if (c == '\0' || c == '\x1A') return Verdict::kKeep;
    if (word_.size() < kLongestShownWord) {
      word_.push_back(c);
    } else {
      if (tail_.size() == 2 * kShownTail) {
        tail_.erase(0, kShownTail);
        tailStart_ += kShownTail;
      }
      if (tail_.empty()) tailStart_ = at;
      tail_.push_back(c);
    }
    // A character starts at the first byte and at every byte that is neither a UTF-8
    // continuation byte nor the LF of a CR LF pair, which text mode reads as one LF.
    const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
    if (at == 0 || !(continuation || (c == '\n' && afterCr_))) {
      previousStart_ = lastStart_;
      lastStart_ = at;
      ++characters_;
    }
    afterCr_ = c == '\r';
  }
  return atEnd ? Verdict::kKeep : Verdict::kNeedMore;
}

void FirstWordRewrite::Rewrite(std::uint64_t offset, std::string_view chunk, std::string& out) {
  if (offset == 0) {
    wroteCr_ = false;
    lineEnds_ = {};
    rewrittenSize_ = 0;
    rewrittenHash_ = {};
  }
  const std::size_t before = out.size();
  const std::uint64_t end = offset + chunk.size();
  const bool inserts = insertAt_ >= offset && insertAt_ < end;
  // Room for the chunk, the insertion and a line end's CR: most files need no more.
  out.reserve(before + chunk.size() + (inserts ? insertion_.size() : 0) + 1);
  // Reading CR LF as LF and writing LF as CR LF puts a CR before every LF that has none; the
  // tag never lands between a CR and its LF, since they make one character.
  std::size_t from = 0;
  const auto copyUpTo = [&](std::size_t to) {
    while (from < to) {
      const std::size_t lf = chunk.find('\n', from);
      const bool lineEnd = lf < to;
      const std::size_t stop = lineEnd ? lf : to;
      out.append(chunk.substr(from, stop - from));
      if (stop > from) wroteCr_ = chunk[stop - 1] == '\r';
      from = stop;
      if (lineEnd) {
        lineEnds_.Add(!wroteCr_);
        if (!wroteCr_) out.push_back('\r');
        out.push_back('\n');
        wroteCr_ = false;
        ++from;
      }
    }
  };
  if (inserts) {
    copyUpTo(static_cast<std::size_t>(insertAt_ - offset));
    out.append(insertion_);
    wroteCr_ = false;
  }
  copyUpTo(chunk.size());
  rewrittenSize_ += out.size() - before;
  rewrittenHash_.Add(std::string_view(out).substr(before));
}

void ShownWords(const FirstWordRewrite& rewrite, std::string& before, std::string& after) {
  const std::string& insertion = rewrite.Insertion();
  const std::uint64_t at = rewrite.InsertAt();
  if (rewrite.tail_.empty()) {
    before = after = rewrite.word_;
    after.insert(static_cast<std::size_t>(at), insertion);
    return;
  }
  std::string head = rewrite.word_;
  CutToWholeCharacters(head);
  // The tail starts at its first whole character.
  std::size_t skip = 0;
  while (skip < rewrite.tail_.size() && Continuation(rewrite.tail_[skip])) ++skip;
  const std::string tail = rewrite.tail_.substr(skip);
  const std::uint64_t tailStart = rewrite.tailStart_ + skip;
  before = head + "..." + tail;
  after = before;
  if (at >= tailStart) {
    after.insert(head.size() + 3 + static_cast<std::size_t>(at - tailStart), insertion);
  } else {
    // The last two characters are longer than the tail shown (runs of bytes that continue no
    // character): the tag goes in among the bytes left out.
    after = head + "..." + insertion + "..." + tail;
  }
}

std::optional<std::string> RewriteFirstWord(std::string_view bytes, std::string_view tag) {
  FirstWordRewrite rewrite{std::string(tag)};
  if (rewrite.Examine(bytes, true) != ContentRewrite::Verdict::kRewrite) return std::nullopt;
  std::string out;
  rewrite.Rewrite(0, bytes, out);
  return out;
}

}  // namespace korvane
