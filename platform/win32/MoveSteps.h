#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"
#include "platform/win32/Handle.h"

namespace korvane {

// A regular file opened for a move, never through a link or other reparse point.
struct Source {
  Handle handle;
  FILE_BASIC_INFO basic{};  // times and attributes
  std::uint64_t size = 0;

  // kIsLink for a reparse point, ERROR_DIRECTORY for a folder, ERROR_BAD_FILE_TYPE for anything
  // else that is not a file on a disk.
  ErrorCode Open(const std::string& path, DWORD access = GENERIC_READ);
};

// Reads the source from its start until the rewrite answers; a content that ends first is kept.
ErrorCode Examine(Source& source, ContentRewrite& rewrite, ContentRewrite::Verdict& verdict);

// Writes the source's content, rewritten when a rewrite is given, into a temporary file in the
// folder of `to`, flushes it and only then gives it the name `to`, never replacing an entry
// (kFileExists). With keepBasic the copy keeps the source's times and attributes; otherwise its
// attributes are normal, read-only cleared. Nothing is left behind on failure.
ErrorCode WriteCopy(Source& source, const std::string& to, ContentRewrite* rewrite, bool keepBasic);

// The copy is in place: the source goes, read-only or not. When it cannot, the copy goes too, so
// that nothing changed; a source someone else removed meanwhile leaves the copy as the only one.
ErrorCode RemoveSource(const std::string& from, const std::string& to);

// `to` exists. When it holds exactly what the move of `from` gives (a move cut short), it is
// flushed and the move completes by removing `from`; otherwise kFileExists and nothing changes.
ErrorCode CompleteIfSame(const std::string& from, const std::string& to, ContentRewrite* rewrite);

}  // namespace korvane
