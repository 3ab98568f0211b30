#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The Windows C runtime's text mode, used for .grec files on every platform so that a converted
// file is the same bytes everywhere. Unlike the runtime, a Ctrl-Z byte is kept as data.

// Reading: each CR LF pair becomes LF; every other byte is kept.
std::string FromTextMode(std::string_view bytes);
// Writing: each LF goes out as CR LF.
std::string ToTextMode(std::string_view text);

}  // namespace korvane
