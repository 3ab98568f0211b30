#include "cli/TerminalUserInterface.h"

#include <cstdio>

#include "cli/Terminal.h"

namespace korvane::cli {

namespace {
constexpr std::string_view kLineEnd = "\r\n";
}  // namespace

// The console holds no line handed on before: its complete lines go to the sink, then the engine
// drops them (ForgetsPublishedLines), so a line is never split, a run costs time in proportion to
// its length and the console never holds more than its last line.
void TerminalUserInterface::Publish(const std::string& console) {
  console_ = &console;
  const std::string_view text(console);
  std::size_t from = 0;
  std::size_t end = text.find(kLineEnd);
  // Console lines and the progress line share the terminal only when standard output is one.
  const bool sharesTerminal =
      progress_ != nullptr && end != std::string_view::npos && IsTerminal(stdout);
  if (sharesTerminal) progress_->Hide();
  for (; end != std::string_view::npos; end = text.find(kLineEnd, from)) {
    sink_.Line(text.substr(from, end - from));
    from = end + kLineEnd.size();
  }
  handed_ = 0;
  if (sharesTerminal) progress_->Restore();
}

bool TerminalUserInterface::Confirm(const std::string& text) {
  const bool yes = confirmation_ == Confirmation::kAssumeYes || AskYesNo(text);
  declined_ = !yes;
  return yes;
}

void TerminalUserInterface::Warn(const std::string& text) {
  if (progress_ != nullptr) progress_->Hide();
  std::fputs((TerminalText(text) + "\n").c_str(), stderr);
}

void TerminalUserInterface::Finish() {
  if (progress_ != nullptr) progress_->Hide();
  if (console_ != nullptr && handed_ < console_->size()) {
    sink_.Line(std::string_view(*console_).substr(handed_));
    handed_ = console_->size();
  }
  std::fflush(stdout);
}

}  // namespace korvane::cli
