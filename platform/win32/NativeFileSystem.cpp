/*
 * Hands the caller a new Win32FileSystem to own, seen only as FileSystem.
 */
#include "platform/NativeFileSystem.h"

#include "platform/win32/Win32FileSystem.h"

namespace korvane {

std::unique_ptr<FileSystem> NativeFileSystem() { return std::make_unique<Win32FileSystem>(); }

}  // namespace korvane
