#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ContentHash.h"
#include "engine/LineEnds.h"
#include "platform/FileSystem.h"

namespace korvane {

// The first-word rewrite of a .grec file, streamed: the tag goes into the first word of the file's
// text, read in text mode, and the text is written back in text mode. Text mode is the Windows C
// runtime's, used on every platform so that a converted file is the same bytes everywhere: CR LF
// reads as LF and LF writes as CR LF, so every line end comes out as CR LF; unlike the runtime, a
// Ctrl-Z byte is kept as data. The first word is the text before the first space (0x20); tabs and
// line ends belong to it. A text has no first word to tag when it has no space, when its first
// word has fewer than two characters (UTF-8), or when a NUL or Ctrl-Z byte is inside the word (the
// old converter's text ended there, so it saw no space): such a file is kept as it is.
class FirstWordRewrite : public ContentRewrite {
 public:
  explicit FirstWordRewrite(std::string tag);

  Verdict Examine(std::string_view chunk, bool atEnd) override;
  void Rewrite(std::uint64_t offset, std::string_view chunk, std::string& out) override;

  // Once examined: where the tag goes, in the file's bytes. What goes into the word: "tv_" + tag +
  // "_".
  const std::string& Insertion() const { return insertion_; }
  std::uint64_t InsertAt() const { return insertAt_; }
  // Once rewritten: what undoing the rewrite needs and what tells the rewritten file unchanged.
  const LineEnds& OriginalLineEnds() const { return lineEnds_; }
  std::uint64_t RewrittenSize() const { return rewrittenSize_; }
  std::uint64_t RewrittenHash() const { return rewrittenHash_.Value(); }

 private:
  std::string insertion_;  // "tv_" + tag + "_"
  std::string word_;
  // The last bytes of a word too long to keep whole, and where they start.
  std::string tail_;
  std::uint64_t tailStart_ = 0;
  friend void ShownWords(const FirstWordRewrite&, std::string&, std::string&);
  // Examining: the bytes seen, the characters of the first word so far and where the last two
  // of them start, and whether the last byte was a CR (whose LF then belongs to it).
  std::uint64_t seen_ = 0;
  std::uint64_t characters_ = 0;
  std::uint64_t lastStart_ = 0;
  std::uint64_t previousStart_ = 0;
  bool afterCr_ = false;
  // Where the tag goes: before the first word's last two characters.
  std::uint64_t insertAt_ = 0;
  // Rewriting: whether the last byte written was a CR, and what was written.
  bool wroteCr_ = false;
  LineEnds lineEnds_;
  std::uint64_t rewrittenSize_ = 0;
  ContentHash rewrittenHash_;
};

// Once examined and rewriting: the first word before and after the tag goes in, as a person reads
// it. A word too long to show whole keeps its start and its end, with "..." between, cut between
// characters.
void ShownWords(const FirstWordRewrite& rewrite, std::string& before, std::string& after);

// The rewritten bytes of a whole text, or nothing when it has no first word to tag.
std::optional<std::string> RewriteFirstWord(std::string_view bytes, std::string_view tag);

}  // namespace korvane
