#pragma once

#include <string>

namespace korvane {

// The executable's file name without its extension ("Korvane"): the message box caption and the
// name of the program's settings branch.
std::wstring ApplicationName();

}  // namespace korvane
