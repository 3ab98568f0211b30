#include "cli/Terminal.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iostream>

namespace korvane::cli {

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

std::string SystemLineEnds(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    result.push_back(text[i]);
  }
  return result;
}

bool AskYesNo(const std::string& question) {
  std::fputs((SystemLineEnds(question) + " [y/N] ").c_str(), stderr);
  std::fflush(stderr);
  std::string answer;
  if (!std::getline(std::cin, answer)) {
    std::fputc('\n', stderr);
    return false;
  }
  std::transform(answer.begin(), answer.end(), answer.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return answer == "y" || answer == "yes";
}

}  // namespace korvane::cli
