/*
 * Walks a source from offset 0, advancing by the size of each chunk, and feeds it to a rewrite's
 * decision, a sink, a string or a comparison. Stream is the loop that hands content on, and
 * ReadWhole and SameContent run it with sinks of their own. Examine keeps a separate loop because
 * it may stop at an early answer. A failure code from a source or a sink ends the walk and goes
 * back to the caller.
 */
#include "platform/ContentStream.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/ExceptionCode.h"

namespace korvane {

ErrorCode Examine(SourceFile& source, ContentRewrite& rewrite, ContentRewrite::Verdict& verdict) {
  const std::uint64_t size = source.Status().size;
  for (std::uint64_t offset = 0;;) {
    std::string_view chunk;
    bool fromHole;
    if (ErrorCode code = source.ChunkAt(offset, chunk, fromHole)) return code;
    offset += chunk.size();
    // Reaching the size marks the last chunk without another read: with size 10 and chunks of 6
    // and 4, the second has atEnd. An empty file gives one empty chunk with atEnd.
    const bool atEnd = chunk.empty() || offset >= size;
    verdict = rewrite.Examine(chunk, atEnd);
    if (verdict != ContentRewrite::Verdict::kNeedMore) return kSuccess;
    // A rewrite still undecided at the end counts as keeping the content.
    if (atEnd) {
      verdict = ContentRewrite::Verdict::kKeep;
      return kSuccess;
    }
  }
}

ErrorCode Stream(SourceFile& source, ContentRewrite* rewrite, const ContentSink& sink) {
  std::string rewritten;
  for (std::uint64_t offset = 0;;) {
    std::string_view chunk;
    bool fromHole;
    if (ErrorCode code = source.ChunkAt(offset, chunk, fromHole)) return code;
    if (chunk.empty()) return kSuccess;
    std::string_view out = chunk;
    if (rewrite != nullptr) {
      // Rewrite appends, so the previous chunk's output must go first.
      rewritten.clear();
      rewrite->Rewrite(offset, chunk, rewritten);
      out = rewritten;
    }
    if (ErrorCode code = sink(out, fromHole)) return code;
    // Counts source bytes, not rewritten ones, whose number may differ.
    offset += chunk.size();
  }
}

ErrorCode ReadWhole(SourceFile& source, std::string& bytes) {
  bytes.clear();
  // The source gives no more than the size it had when opened.
  const std::uint64_t size = source.Status().size;
  if (size > kSmallFileLimit) return kTooLarge;
  ErrorCode code = kSuccess;
  try {
    bytes.reserve(static_cast<std::size_t>(size));
    code = Stream(source, nullptr, [&bytes](std::string_view chunk, bool) {
      bytes.append(chunk);
      return kSuccess;
    });
  } catch (const std::exception& failure) {
    code = ExceptionCode(failure);
  }
  // What was read of a file that failed is let go at once.
  if (code != kSuccess) std::string().swap(bytes);
  return code;
}

ErrorCode SameContent(SourceFile& source, ContentRewrite* rewrite, SourceFile& existing,
                      bool& same) {
  same = true;
  std::uint64_t position = 0;
  // The existing file's chunks need not line up with the stream's: each piece of the stream is
  // compared with as many of them as it spans.
  const ErrorCode code = Stream(source, rewrite, [&](std::string_view bytes, bool) -> ErrorCode {
    // A piece of 10 bytes against existing chunks of 4 and 8 is compared as 4, then 6, leaving
    // position at 10 for the next piece.
    while (same && !bytes.empty()) {
      std::string_view chunk;
      bool fromHole;
      if (ErrorCode failed = existing.ChunkAt(position, chunk, fromHole)) return failed;
      if (chunk.empty()) {
        same = false;
        break;
      }
      const std::size_t length = std::min(chunk.size(), bytes.size());
      same = chunk.substr(0, length) == bytes.substr(0, length);
      bytes.remove_prefix(length);
      position += length;
    }
    return kSuccess;
  });
  if (code != kSuccess) return code;
  if (!same) return kSuccess;
  // Everything streamed matched, but the existing file may be longer: only an empty chunk at
  // position proves equality.
  std::string_view rest;
  bool fromHole;
  if (ErrorCode failed = existing.ChunkAt(position, rest, fromHole)) return failed;
  same = rest.empty();
  return kSuccess;
}

}  // namespace korvane
