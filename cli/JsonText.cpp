#include "cli/JsonText.h"

#include <cstdio>

namespace korvane::cli {

namespace {
constexpr char kHex[] = "0123456789abcdef";

// The length of the UTF-8 character at the start of text, or 0 when its first byte starts none:
// a stray or overlong byte, a surrogate, a code point past U+10FFFF, or one of U+10FF80 to
// U+10FFFF, which stand for such bytes.
std::size_t CharacterLength(std::string_view text) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((at(i) & 0xC0) != 0x80) return 0;
  if (lead == 0xF4 && at(1) == 0x8F && at(2) >= 0xBE) return 0;
  return length;
}
}  // namespace

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  const auto hex = [&json](const char* prefix, unsigned char value) {
    json += prefix;
    json += kHex[value >> 4];
    json += kHex[value & 0xf];
  };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    const std::size_t length = CharacterLength(text.substr(i));
    if (length == 0) {
      // The byte stands as U+10FF00 plus its value, written as its surrogate pair.
      hex("\\udbff\\udf", byte);
      ++i;
      continue;
    }
    if (length > 1) {
      const auto second = static_cast<unsigned char>(text[i + 1]);
      // A C1 control, which a terminal showing the JSON would obey.
      if (byte == 0xC2 && second <= 0x9F)
        hex("\\u00", second);
      else
        json.append(text.substr(i, length));
      i += length;
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\b':
        json += "\\b";
        break;
      case '\f':
        json += "\\f";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\r':
        json += "\\r";
        break;
      case '\t':
        json += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          hex("\\u00", byte);
        } else {
          json += c;
        }
    }
  }
  json += '"';
  return json;
}

JsonObject::JsonObject(std::string_view type) : text_("{\"type\":" + JsonString(type)) {}

JsonObject& JsonObject::Member(std::string_view key, std::string_view json) {
  text_ += ',';
  text_ += JsonString(key);
  text_ += ':';
  text_ += json;
  return *this;
}

JsonObject& JsonObject::Text(std::string_view key, std::string_view value) {
  return Member(key, JsonString(value));
}

JsonObject& JsonObject::Number(std::string_view key, std::int64_t value) {
  return Member(key, std::to_string(value));
}

JsonObject& JsonObject::Flag(std::string_view key, bool value) {
  return Member(key, value ? "true" : "false");
}

void JsonObject::Print() const { std::fputs(Line().c_str(), stdout); }

}  // namespace korvane::cli
