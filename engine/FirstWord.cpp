#include "engine/FirstWord.h"

#include <utility>

namespace korvane {

namespace {
// More of a first word than a person reads in a listing.
constexpr std::size_t kLongestShownWord = 256;
}  // namespace

FirstWordRewrite::FirstWordRewrite(std::string tag) : insertion_("tv_" + std::move(tag) + "_") {}

ContentRewrite::Verdict FirstWordRewrite::Examine(std::string_view chunk, bool atEnd) {
  for (const char c : chunk) {
    const std::uint64_t at = seen_++;
    if (c == ' ') {
      if (characters_ < 2) return Verdict::kKeep;
      insertAt_ = previousStart_;
      return Verdict::kRewrite;
    }
    if (c == '\0' || c == '\x1A') return Verdict::kKeep;
    if (word_.size() < kLongestShownWord) word_.push_back(c);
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
  if (insertAt_ >= offset && insertAt_ < end) {
    copyUpTo(static_cast<std::size_t>(insertAt_ - offset));
    out.append(insertion_);
    wroteCr_ = false;
  }
  copyUpTo(chunk.size());
  rewrittenSize_ += out.size() - before;
  rewrittenHash_.Add(std::string_view(out).substr(before));
}

std::optional<std::string> RewriteFirstWord(std::string_view bytes, std::string_view tag) {
  FirstWordRewrite rewrite{std::string(tag)};
  if (rewrite.Examine(bytes, true) != ContentRewrite::Verdict::kRewrite) return std::nullopt;
  std::string out;
  rewrite.Rewrite(0, bytes, out);
  return out;
}

}  // namespace korvane
