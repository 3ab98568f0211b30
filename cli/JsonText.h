#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::cli {

// The text as a JSON string, quotes included, always valid UTF-8: quote, backslash and control
// characters (C0, DEL and C1) are escaped; other UTF-8 characters pass through as they are. Each
// byte that starts no UTF-8 character (and each byte of U+10FF80 to U+10FFFF, which the escape
// uses) is written as the code point U+10FF00 plus the byte's value, so that a reader gets the
// bytes back: "\udbff\udfff" for the byte FF.
std::string JsonString(std::string_view text);

// One JSON line of korvane-cli's output: {"type":...} and the members added, in their order.
// Each kind of value has its own name, so that a string literal never passes for a boolean.
class JsonObject {
 public:
  explicit JsonObject(std::string_view type);
  JsonObject& Text(std::string_view key, std::string_view value);
  JsonObject& Number(std::string_view key, std::int64_t value);
  JsonObject& Flag(std::string_view key, bool value);
  // The object and its line end.
  std::string Line() const { return text_ + "}\n"; }
  // Writes the line on standard output.
  void Print() const;

 private:
  JsonObject& Member(std::string_view key, std::string_view json);
  std::string text_;
};

}  // namespace korvane::cli
