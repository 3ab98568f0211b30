#pragma once

#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LineEnds.h"
#include "platform/FileSystem.h"

namespace korvane {

// The line format of the files an undo relies on (a run's journal, and the undo's own): fields
// separated by tabs, then a check of them, then LF. A line cut short by a crash, or written over,
// fails its check.

// Appends a field, its own tabs, line ends and percent signs escaped.
void AppendEscaped(std::string& out, std::string_view field);
bool Unescape(std::string_view field, std::string& out);

// The value as sixteen hexadecimal digits, written in place.
void AppendHex(std::string& out, std::uint64_t value);

template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Ends the line that starts at start: the check of its fields, then LF.
void EndLine(std::string& out, std::size_t start);
void AppendFields(std::string& out, std::initializer_list<std::string_view> fields);
// A line: its fields, then their check, then LF.
std::string Line(std::initializer_list<std::string_view> fields);
// The fields of a whole line (without its LF) whose check holds; false otherwise.
bool SplitLine(std::string_view line, std::vector<std::string>& fields);

bool ParseKind(std::string_view text, EntryStatus::Kind& kind);

// Lines of tagged fields: a line is its kind, then fields named by a tag ("size=14"), in any order.
// A reader skips a field it does not know, so that a later program may add one to a line and its
// files still read here; a field this program writes is needed. One description of each record's
// fields, a function `Describe(field, record)` in this namespace calling field(tag, value) for
// each, serves both the writer (FieldWriter) and the reader (FieldReader), so that the two cannot
// drift apart.

// Numbers written in another base than ten.
struct Octal {
  std::uint32_t& value;
};
struct Hexadecimal {
  std::uint64_t& value;
};

void AppendValue(std::string& out, const std::string& text);
void AppendValue(std::string& out, bool flag);
void AppendValue(std::string& out, EntryStatus::Kind kind);
void AppendValue(std::string& out, const LineEnds& lineEnds);
void AppendValue(std::string& out, Octal number);
void AppendValue(std::string& out, Hexadecimal number);
void AppendNumber(std::string& out, std::uint64_t value, int base);
void AppendNumber(std::string& out, std::int64_t value, int base);
// Numbers are written in place: a line is written for every ghost.
template <std::integral Number>
void AppendValue(std::string& out, Number value) {
  if constexpr (std::signed_integral<Number>)
    AppendNumber(out, static_cast<std::int64_t>(value), 10);
  else
    AppendNumber(out, static_cast<std::uint64_t>(value), 10);
}

bool ParseValue(std::string_view text, std::string& value);
bool ParseValue(std::string_view text, bool& flag);
bool ParseValue(std::string_view text, EntryStatus::Kind& kind);
bool ParseValue(std::string_view text, LineEnds& lineEnds);
bool ParseValue(std::string_view text, Octal number);
bool ParseValue(std::string_view text, Hexadecimal number);
template <std::integral Number>
bool ParseValue(std::string_view text, Number& value) {
  return ParseNumber(text, value);
}

class FieldWriter {
 public:
  explicit FieldWriter(std::string& out) : out_(out) {}
  template <typename Value>
  void operator()(std::string_view tag, Value&& value) {
    out_.append(tag);
    out_ += '=';
    AppendValue(out_, value);
    out_ += '\t';
  }

 private:
  std::string& out_;
};

class FieldReader {
 public:
  explicit FieldReader(std::span<const std::string> fields) : fields_(fields) {}
  template <typename Value>
  void operator()(std::string_view tag, Value&& value) {
    for (const std::string& field : fields_)
      if (field.size() > tag.size() && field[tag.size()] == '=' && field.starts_with(tag)) {
        read_ = read_ && ParseValue(std::string_view(field).substr(tag.size() + 1), value);
        return;
      }
    read_ = false;
  }
  bool Read() const { return read_; }

 private:
  std::span<const std::string> fields_;
  bool read_ = true;
};

// Appends a line of tagged fields: the leading fields that say what it is, then the record's.
template <typename Record>
void EncodeLine(std::string& out, std::initializer_list<std::string_view> lead, Record& record) {
  const std::size_t start = out.size();
  AppendFields(out, lead);
  FieldWriter writer(out);
  Describe(writer, record);
  EndLine(out, start);
}

// Reads a line of tagged fields, its leading fields left out, into the record.
template <typename Record>
bool DecodeLine(std::span<const std::string> fields, Record& record) {
  FieldReader reader(fields);
  Describe(reader, record);
  return reader.Read();
}

}  // namespace korvane
