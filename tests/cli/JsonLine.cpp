/*
 * Parses one line holding a flat JSON object into a map from key to decoded text. ParseJsonLine
 * first checks the line's encoding, then drives a Reader across it from left to right. The
 * Reader's methods share one position, which moves forward and is never set back, so the order of
 * the calls is the grammar. Whitespace between tokens is not skipped.
 */
#include "tests/cli/JsonLine.h"

#include <QString>
#include <QStringDecoder>
#include <cctype>

namespace korvane::test {

namespace {
// A strict reader of the little JSON korvane-cli writes; any departure fails the parse.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Moves on only when the character matches, so a failed call can be followed by a try at
  // something else.
  bool Take(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool AtEnd() const { return pos_ == text_.size(); }

  std::optional<std::string> String() {
    if (!Take('"')) return std::nullopt;
    std::string value;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return value;
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
      // refused as controls.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        value += c;
        continue;
      }
      if (pos_ >= text_.size()) return std::nullopt;
      switch (text_[pos_++]) {
        case '"':
          value += '"';
          break;
        case '\\':
          value += '\\';
          break;
        case '/':
          value += '/';
          break;
        case 'b':
          value += '\b';
          break;
        case 'f':
          value += '\f';
          break;
        case 'n':
          value += '\n';
          break;
        case 'r':
          value += '\r';
          break;
        case 't':
          value += '\t';
          break;
        case 'u': {
          if (pos_ + 4 > text_.size()) return std::nullopt;
          const unsigned long code = std::stoul(std::string(text_.substr(pos_, 4)), nullptr, 16);
          pos_ += 4;
          // The writer escapes controls (C0, DEL and C1), and bytes that are not UTF-8 as
          // U+10FF00 plus the byte.
          if (code == 0xdbff && text_.substr(pos_, 4) == "\\udf") {
            value +=
                static_cast<char>(std::stoul(std::string(text_.substr(pos_ + 4, 2)), nullptr, 16));
            pos_ += 6;
            break;
          }
          if (code >= 0xa0) return std::nullopt;
          if (code >= 0x80) value += '\xc2';
          value += static_cast<char>(code);
          break;
        }
        default:
          return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // Numbers are plain runs of digits: a sign or null gives nothing.
  std::optional<std::string> Scalar() {
    for (const std::string_view word : {"true", "false"}) {
      if (text_.substr(pos_).starts_with(word)) {
        pos_ += word.size();
        return std::string(word);
      }
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    if (pos_ == start) return std::nullopt;
    return std::string(text_.substr(start, pos_ - start));
  }

 private:
  // A view, not a copy: the text must outlive the reader.
  std::string_view text_;
  std::size_t pos_ = 0;
};
}  // namespace

std::optional<std::map<std::string, std::string>> ParseJsonLine(std::string_view line) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString decoded = utf8(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
  if (utf8.hasError()) return std::nullopt;
  Reader reader(line);
  std::map<std::string, std::string> object;
  if (!reader.Take('{')) return std::nullopt;
  // At least one pair is needed, so {} is refused, as is a comma before the closing brace.
  do {
    const std::optional<std::string> key = reader.String();
    if (!key || !reader.Take(':')) return std::nullopt;
    std::optional<std::string> value = reader.String();
    if (!value) value = reader.Scalar();
    // emplace does not insert a key already there, so a repeated key fails the line.
    if (!value || !object.emplace(*key, *value).second) return std::nullopt;
  } while (reader.Take(','));
  if (!reader.Take('}') || !reader.AtEnd()) return std::nullopt;
  return object;
}

}  // namespace korvane::test
