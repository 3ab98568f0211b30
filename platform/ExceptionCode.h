#pragma once

#include <exception>
#include <new>
#include <stdexcept>

#include "platform/FileSystem.h"

namespace korvane {

// The error code of an exception that came out of a step: memory that could not be had, mostly.
inline ErrorCode ExceptionCode(const std::exception& failure) {
  return dynamic_cast<const std::bad_alloc*>(&failure) != nullptr ||
                 dynamic_cast<const std::length_error*>(&failure) != nullptr
             ? kOutOfMemory
             : kInvalidData;
}

}  // namespace korvane
