#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Which line ends of a file were bare LFs (rather than CR LF), in order, as the lengths of
// alternating runs: bare first, then CR LF, then bare... A file whose line ends are all alike
// takes one or two numbers, however long it is.
class LineEnds {
 public:
  void Add(bool bare);

  // Walks the line ends from the first. The whole walk takes time in proportion to the line ends
  // and runs it passes, so that an undo of a file of many short runs stays linear in its size.
  class Cursor {
   public:
    explicit Cursor(const LineEnds& ends) : runs_(&ends.runs_) {}
    // Whether the next line end was bare; beyond the recorded ones, none was.
    bool NextBare();

   private:
    const std::vector<std::uint64_t>* runs_;
    std::size_t run_ = 0;
    std::uint64_t taken_ = 0;  // of the current run
  };

  // "12" or "0,12" or "3,1,2"; nothing for a text that is not such a list.
  std::string Text() const;
  static std::optional<LineEnds> FromText(std::string_view text);

  bool operator==(const LineEnds&) const = default;

 private:
  std::vector<std::uint64_t> runs_;
};

}  // namespace korvane
