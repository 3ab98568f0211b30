// The first-word rewrite of a .grec file and its undo: the rewrite streamed in chunks gives the
// bytes of the whole text rewritten at once, and the undo, streamed in other chunks with the record
// the journal keeps, gives the original bytes back exactly. The input's first byte picks the tag
// and the sizes of the chunks; the rest is the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ContentHash.h"
#include "engine/FirstWord.h"
#include "engine/UndoRewrite.h"
#include "fuzz/Check.h"

namespace {

using namespace korvane;
using Verdict = ContentRewrite::Verdict;

// Shows the rewrite the text in chunks of the given size, as a file system reads it.
Verdict ExamineInChunks(ContentRewrite& rewrite, std::string_view text, std::size_t chunk) {
  Verdict verdict = Verdict::kNeedMore;
  for (std::size_t at = 0; verdict == Verdict::kNeedMore; at += chunk) {
    const std::string_view part = text.substr(std::min(at, text.size()), chunk);
    verdict = rewrite.Examine(part, at + chunk >= text.size());
  }
  return verdict;
}

std::string RewriteInChunks(ContentRewrite& rewrite, std::string_view text, std::size_t chunk) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); at += chunk)
    rewrite.Rewrite(at, text.substr(at, chunk), out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view tag = (data[0] & 1) != 0 ? "sib" : "ral";
  const std::size_t chunk = 1 + ((data[0] >> 1) & 7);
  const std::size_t undoChunk = 1 + (data[0] >> 4);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  FirstWordRewrite rewrite{std::string(tag)};
  const std::optional<std::string> whole = RewriteFirstWord(text, tag);
  FUZZ_CHECK((ExamineInChunks(rewrite, text, chunk) == Verdict::kRewrite) == whole.has_value());
  if (!whole) return 0;
  // As a person reads it: the word, then the word with the tag in.
  std::string before, after;
  ShownWords(rewrite, before, after);
  FUZZ_CHECK(after.size() >= before.size() + rewrite.Insertion().size() &&
             after.find(rewrite.Insertion()) != std::string::npos);
  // Rewritten twice: a read that starts over gives the same bytes.
  for (int pass = 0; pass < 2; ++pass) FUZZ_CHECK(RewriteInChunks(rewrite, text, chunk) == *whole);
  ContentHash hash;
  hash.Add(*whole);
  FUZZ_CHECK(rewrite.RewrittenSize() == whole->size() && rewrite.RewrittenHash() == hash.Value());

  // The record as the journal keeps it, line ends written as text and read back.
  const std::optional<LineEnds> lineEnds = LineEnds::FromText(rewrite.OriginalLineEnds().Text());
  FUZZ_CHECK(lineEnds.has_value());
  UndoRewrite undo({rewrite.Insertion(),
                    rewrite.InsertAt(),
                    *lineEnds,
                    false,
                    rewrite.RewrittenSize(),
                    rewrite.RewrittenHash(),
                    {},
                    {}});
  FUZZ_CHECK(ExamineInChunks(undo, *whole, undoChunk) == Verdict::kRewrite);
  FUZZ_CHECK(RewriteInChunks(undo, *whole, undoChunk) == text);
  // Nor does the undo take anything but the insertion out: named one byte further, where the
  // rewritten file holds the insertion's second byte, it keeps the file.
  UndoRewrite elsewhere({rewrite.Insertion(),
                         rewrite.InsertAt() + 1,
                         *lineEnds,
                         false,
                         rewrite.RewrittenSize(),
                         rewrite.RewrittenHash(),
                         {},
                         {}});
  FUZZ_CHECK(ExamineInChunks(elsewhere, *whole, undoChunk) == Verdict::kKeep);
  return 0;
}
