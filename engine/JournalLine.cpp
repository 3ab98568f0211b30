/*
 * Turns values into the text fields of a journal line and back. A line is its escaped fields, each
 * followed by a tab, then a hash of all that as 16 hex digits and a newline. SplitLine takes a
 * line without its newline and compares the hash before it unescapes a field. The AppendValue and
 * ParseValue overloads pair up by type, so a change to one side needs the same change to the
 * other.
 */
#include "engine/JournalLine.h"

#include "engine/ContentHash.h"

namespace korvane {

// Escapes the bytes that would break a line apart, and the percent sign itself: a tab becomes %09,
// a percent sign %25. Runs of other bytes are copied whole, from plain up to the next escaped
// byte.
void AppendEscaped(std::string& out, std::string_view field) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::size_t plain = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c != '%' && c != '\t' && c != '\n' && c != '\r') continue;
    out.append(field.substr(plain, i - plain));
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
    plain = i + 1;
  }
  out.append(field.substr(plain));
}

bool Unescape(std::string_view field, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out.push_back(field[i]);
      continue;
    }
    unsigned value = 0;
    // Both digits must be there and be hex: from_chars stops early at "%4g", and "%4" at the end
    // is too short. On failure out keeps what was decoded so far.
    if (i + 2 >= field.size() ||
        std::from_chars(field.data() + i + 1, field.data() + i + 3, value, 16).ptr !=
            field.data() + i + 3)
      return false;
    out.push_back(static_cast<char>(value));
    i += 2;
  }
  return true;
}

// Pads to 16 lowercase digits, 31 giving 000000000000001f, because SplitLine compares the check as
// text.
void AppendHex(std::string& out, std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  char text[16];
  for (int digit = 15; digit >= 0; --digit, value >>= 4) text[digit] = kDigits[value & 15];
  out.append(text, sizeof text);
}

// The line begins at start, so out may hold earlier lines. Its last field must already end with a
// tab, which the check covers and by which SplitLine finds the check.
void EndLine(std::string& out, std::size_t start) {
  ContentHash check;
  check.Add(std::string_view(out).substr(start));
  AppendHex(out, check.Value());
  out += '\n';
}

void AppendFields(std::string& out, std::initializer_list<std::string_view> fields) {
  for (const std::string_view field : fields) {
    AppendEscaped(out, field);
    out += '\t';
  }
}

std::string Line(std::initializer_list<std::string_view> fields) {
  std::string line;
  AppendFields(line, fields);
  EndLine(line, 0);
  return line;
}

bool SplitLine(std::string_view line, std::vector<std::string>& fields) {
  fields.clear();
  const std::size_t lastTab = line.rfind('\t');
  if (lastTab == std::string_view::npos) return false;
  ContentHash check;
  check.Add(line.substr(0, lastTab + 1));
  std::string expected;
  AppendHex(expected, check.Value());
  if (expected != line.substr(lastTab + 1)) return false;
  std::string_view rest = line.substr(0, lastTab);
  for (;;) {
    const std::size_t tab = rest.find('\t');
    std::string field;
    if (!Unescape(rest.substr(0, tab), field)) return false;
    fields.push_back(std::move(field));
    // The last field has no tab after it here, since rest stops before the final one; an empty
    // field still counts, so two tabs in a row give one.
    if (tab == std::string_view::npos) return true;
    rest.remove_prefix(tab + 1);
  }
}

namespace {
// In the order of EntryStatus::Kind, whose values index this table both ways.
constexpr std::string_view kKindNames[] = {"file", "link", "folder", "other"};
}  // namespace

bool ParseKind(std::string_view text, EntryStatus::Kind& kind) {
  for (std::size_t at = 0; at < std::size(kKindNames); ++at)
    if (text == kKindNames[at]) {
      kind = static_cast<EntryStatus::Kind>(at);
      return true;
    }
  return false;
}

void AppendValue(std::string& out, const std::string& text) { AppendEscaped(out, text); }
void AppendValue(std::string& out, bool flag) { out += flag ? '1' : '0'; }
void AppendValue(std::string& out, EntryStatus::Kind kind) {
  out += kKindNames[static_cast<std::size_t>(kind)];
}
void AppendValue(std::string& out, const LineEnds& lineEnds) {
  AppendEscaped(out, lineEnds.Text());
}

namespace {
template <typename Number>
void AppendDigits(std::string& out, Number value, int base) {
  // Fits 64 bits in the bases used here: 22 digits in octal, 20 characters for a signed decimal;
  // base 2 would not fit.
  char text[24];
  out.append(text, std::to_chars(text, text + sizeof text, value, base).ptr);
}
}  // namespace

void AppendNumber(std::string& out, std::uint64_t value, int base) {
  AppendDigits(out, value, base);
}
void AppendNumber(std::string& out, std::int64_t value, int base) {
  AppendDigits(out, value, base);
}
void AppendValue(std::string& out, Octal number) {
  AppendNumber(out, std::uint64_t{number.value}, 8);
}
void AppendValue(std::string& out, Hexadecimal number) { AppendNumber(out, number.value, 16); }

bool ParseValue(std::string_view text, std::string& value) {
  // Taken as it stands, already unescaped: a name containing the characters %09 is written %2509,
  // and unescaping it twice would make a tab.
  value = text;
  return true;
}
bool ParseValue(std::string_view text, bool& flag) {
  // Any text but "1" clears the flag, even when it is refused.
  flag = text == "1";
  return flag || text == "0";
}
bool ParseValue(std::string_view text, EntryStatus::Kind& kind) { return ParseKind(text, kind); }
bool ParseValue(std::string_view text, LineEnds& lineEnds) {
  const std::optional<LineEnds> read = LineEnds::FromText(text);
  // Text that cannot be read leaves lineEnds as it was.
  if (read) lineEnds = *read;
  return read.has_value();
}
bool ParseValue(std::string_view text, Octal number) { return ParseNumber(text, number.value, 8); }
bool ParseValue(std::string_view text, Hexadecimal number) {
  return ParseNumber(text, number.value, 16);
}

}  // namespace korvane
