#pragma once

#include <string_view>

namespace korvane::cli {

// Where the lines of the console go, one complete line at a time, without its line end.
class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  virtual void Line(std::string_view text) = 0;
};

// The console text on standard output, with the system's line ends.
class TextLines : public ConsoleSink {
 public:
  void Line(std::string_view text) override;
};

// Nothing: for output that reports the result instead of the console.
class NoLines : public ConsoleSink {
 public:
  void Line(std::string_view) override {}
};

}  // namespace korvane::cli
