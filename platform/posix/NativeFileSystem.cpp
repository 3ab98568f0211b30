#include "platform/NativeFileSystem.h"

#include "platform/posix/PosixFileSystem.h"

namespace korvane {

std::unique_ptr<FileSystem> NativeFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace korvane
