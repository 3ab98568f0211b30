#pragma once

#include <cstdint>
#include <string_view>

namespace korvane {

// FNV-1a, 64 bits: enough to tell whether a file changed since the program wrote it; not a
// defence against someone who wants to fool it.
class ContentHash {
 public:
  void Add(std::string_view bytes) {
    for (const char c : bytes) {
      value_ ^= static_cast<unsigned char>(c);
      value_ *= 0x100000001b3ULL;
    }
  }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

}  // namespace korvane
