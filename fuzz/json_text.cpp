// The JSON writer of korvane-cli: whatever bytes a name holds, its JSON string is strict UTF-8 and
// valid JSON, and a reader that turns U+10FF80 to U+10FFFF back into bytes gets the name back.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/JsonText.h"
#include "fuzz/Check.h"

namespace {

// Reads one UTF-8 character at the start of text, as RFC 3629 allows it and nothing more: no
// overlong form, no surrogate, nothing past U+10FFFF. Nothing when the bytes are not one.
std::optional<char32_t> StrictCharacter(std::string_view text, std::size_t& length) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  unsigned char low = 0x80, high = 0xBF;
  char32_t value = 0;
  if (lead < 0x80) {
    length = 1;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char byte = at(i);
    if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF)) return std::nullopt;
    value = (value << 6) | (byte & 0x3F);
  }
  return value;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The bytes a reader gets from a JSON string value (RFC 8259), quotes included; nothing when it is
// not one, or is not strict UTF-8, or holds a surrogate escape without its pair.
std::optional<std::string> ReadJsonString(std::string_view json) {
  if (json.size() < 2 || json.front() != '"' || json.back() != '"') return std::nullopt;
  const std::string_view inside = json.substr(1, json.size() - 2);
  std::string bytes;
  const auto unit = [&](std::size_t at) -> std::optional<char32_t> {
    if (at + 6 > inside.size() || inside[at] != '\\' || inside[at + 1] != 'u') return std::nullopt;
    char32_t value = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
      const char c = inside[i];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
  };
  for (std::size_t i = 0; i < inside.size();) {
    const auto byte = static_cast<unsigned char>(inside[i]);
    if (byte == '"' || byte < 0x20) return std::nullopt;
    char32_t c = 0;
    if (byte == '\\') {
      if (i + 1 >= inside.size()) return std::nullopt;
      const std::string_view simple = "\"\\/bfnrt", meaning = "\"\\/\b\f\n\r\t";
      const std::size_t which = simple.find(inside[i + 1]);
      if (which != std::string_view::npos) {
        bytes += meaning[which];
        i += 2;
        continue;
      }
      const std::optional<char32_t> first = unit(i);
      if (!first || (*first >= 0xDC00 && *first <= 0xDFFF)) return std::nullopt;
      c = *first;
      i += 6;
      if (c >= 0xD800 && c <= 0xDBFF) {
        const std::optional<char32_t> second = unit(i);
        if (!second || *second < 0xDC00 || *second > 0xDFFF) return std::nullopt;
        c = 0x10000 + ((c - 0xD800) << 10) + (*second - 0xDC00);
        i += 6;
      }
    } else {
      std::size_t length = 0;
      const std::optional<char32_t> character = StrictCharacter(inside.substr(i), length);
      if (!character) return std::nullopt;
      c = *character;
      i += length;
    }
    // The code points that stand for bytes starting no character.
    if (c >= 0x10FF80) {
      bytes += static_cast<char>(c - 0x10FF00);
    } else {
      AppendUtf8(bytes, c);
    }
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> read = ReadJsonString(korvane::cli::JsonString(text));
  FUZZ_CHECK(read.has_value() && *read == text);
  return 0;
}
