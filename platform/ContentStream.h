#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace korvane {

// Asks a rewrite whether it rewrites a file's content, showing it the content from the start.
ErrorCode Examine(SourceFile& source, ContentRewrite& rewrite, ContentRewrite::Verdict& verdict);

// Hands the content, rewritten when a rewrite is given, to a sink in chunks; mayBeZeros marks
// bytes made from a hole, which are zeros unless the rewrite changed them.
using ContentSink = std::function<ErrorCode(std::string_view bytes, bool mayBeZeros)>;
ErrorCode Stream(SourceFile& source, ContentRewrite* rewrite, const ContentSink& sink);

// The whole content of a small file, as FileSystem::ReadSmallFile gives it.
ErrorCode ReadWhole(SourceFile& source, std::string& bytes);

// Whether what Stream gives of the source is exactly the content of `existing`.
ErrorCode SameContent(SourceFile& source, ContentRewrite* rewrite, SourceFile& existing,
                      bool& same);

}  // namespace korvane
