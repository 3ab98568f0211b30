#pragma once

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
  // Whether the n-th line end (from 0) was bare.
  bool Bare(std::uint64_t n) const;

  // "12" or "0,12" or "3,1,2"; nothing for a text that is not such a list.
  std::string Text() const;
  static std::optional<LineEnds> FromText(std::string_view text);

  bool operator==(const LineEnds&) const = default;

 private:
  std::vector<std::uint64_t> runs_;
};

}  // namespace korvane
