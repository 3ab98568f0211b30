#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/FileSystem.h"
#include "platform/posix/ContentStream.h"
#include "platform/posix/FileDescriptor.h"

namespace korvane {

// A regular file opened for a move, never through a symbolic link, and its reader.
struct Source {
  FileDescriptor fd;
  struct stat status {};
  ContentReader reader;

  // ELOOP for a link, EISDIR for a folder, EINVAL for anything else that is not a regular file.
  ErrorCode Open(const std::string& path);
};

// The target of a symbolic link.
ErrorCode ReadLink(const std::string& path, std::string& target);
// Flushes the entries of the folder that holds path.
ErrorCode FlushFolderOf(const std::string& path);

// Writes the source's content, rewritten when a rewrite is given, into a new file that appears
// under `to` complete and on the disk (EEXIST when `to` exists), with the source's owner where
// the program may set it and the given permissions; with the source's times when keepTimes.
ErrorCode WriteCopy(Source& source, const std::string& to, ContentRewrite* rewrite,
                    mode_t permissions, bool keepTimes);

// Tells the hook, when there is one, that the old name is about to go.
ErrorCode TellHook(MoveHook* hook, const MoveFacts& facts);

// The copy is in place: the hook is told, then the source goes. When either fails, the copy goes
// too, so that nothing changed; a source someone else removed meanwhile leaves the copy as the
// only one.
ErrorCode RemoveSource(const std::string& from, const std::string& to, MoveHook* hook,
                       const MoveFacts& facts);

// `to` exists. When it holds exactly what the move of `from` gives (a move cut short), it is
// flushed, the hook is told, and the move completes by removing `from`; otherwise EEXIST and
// nothing changes.
ErrorCode CompleteIfSame(const std::string& from, const std::string& to, ContentRewrite* rewrite,
                         MoveHook* hook, const MoveFacts& facts);

}  // namespace korvane
