/*
 * Decides whether a stream is a terminal, makes text fit to show on one, and asks yes-or-no
 * questions there, passing the question through the same escaping as other text.
 */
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
#include "ui/ShownName.h"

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
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find_first_of("\t\n", from);
    // For the last part end is npos, and npos - from still covers all that is left.
    std::string_view part = text.substr(from, end - from);
    // "a\r\nb" gives "a", "\n" and "b"; a '\r' anywhere else stays in its part and goes to
    // AppendShownName.
    if (end != std::string_view::npos && text[end] == '\n' && part.ends_with('\r'))
      part.remove_suffix(1);
    AppendShownName(shown, part);
    if (end == std::string_view::npos) return shown;
    shown += text[end];
    from = end + 1;
  }
}

bool AskYesNo(const std::string& question) {
  std::fputs((TerminalText(question) + " [y/N] ").c_str(), stderr);
  std::fflush(stderr);
  std::string answer;
  if (!std::getline(std::cin, answer)) {
    // No Enter ended the prompt's line, so it is ended here.
    std::fputc('\n', stderr);
    return false;
  }
  answer = AsciiLower(std::move(answer));
  return answer == "y" || answer == "yes";
}

}  // namespace korvane::cli
