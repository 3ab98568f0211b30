#include "cli/Terminal.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <iostream>
#include <utility>

#include "platform/AsciiCase.h"

namespace korvane::cli {

#ifdef _WIN32
// A console, not merely a character device: the C runtime's isatty takes NUL for a terminal.
bool IsTerminal(std::FILE* stream) {
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
}
#else
bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }
#endif

std::string TerminalText(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  const auto escape = [&](std::string& out, const char* prefix, unsigned char byte) {
    out += prefix;
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
  };
  std::string shown;
  shown.reserve(text.size());
  int follow = 0;  // continuation bytes the current UTF-8 character still takes
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (follow > 0 && (byte & 0xC0) == 0x80) {
      --follow;
      shown.push_back(text[i]);
      continue;
    }
    follow = 0;
    const bool lineEnd = byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (lineEnd) continue;
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      escape(shown, "\\u00", next);
      ++i;
    } else if ((byte < 0x20 && byte != '\t' && byte != '\n') || (byte >= 0x7F && byte <= 0x9F)) {
      // DEL, and a stray byte that an 8-bit terminal takes for a C1 control.
      escape(shown, "\\x", byte);
    } else {
      follow = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
      shown.push_back(text[i]);
    }
  }
  return shown;
}

bool AskYesNo(const std::string& question) {
  std::fputs((TerminalText(question) + " [y/N] ").c_str(), stderr);
  std::fflush(stderr);
  std::string answer;
  if (!std::getline(std::cin, answer)) {
    std::fputc('\n', stderr);
    return false;
  }
  answer = AsciiLower(std::move(answer));
  return answer == "y" || answer == "yes";
}

}  // namespace korvane::cli
