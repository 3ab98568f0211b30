#pragma once

#include <memory>

#include "platform/FileSystem.h"

namespace korvane {

// The file system of the platform the program is built for. Front ends, the command line,
// benchmarks and tests reach files only through it.
std::unique_ptr<FileSystem> NativeFileSystem();

}  // namespace korvane
