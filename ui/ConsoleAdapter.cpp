#include "ui/ConsoleAdapter.h"

namespace korvane {

void ConsoleAdapter::Publish(const std::string& console) {
  log_ = &console;
  published_ = console.size();
  if (!clock_.Due(window_.FramesPerSecond())) return;
  const FrameClock::Clock::time_point start = FrameClock::Clock::now();
  ShowPublished();
  window_.PaintPending();
  clock_.Painted(start);
}

void ConsoleAdapter::ShowPublished() {
  if (log_ != nullptr) window_.ShowConsole(std::string_view(*log_).substr(0, published_));
}

void ConsoleAdapter::ScrollToEnd() {
  ShowPublished();
  window_.ScrollConsoleToEnd();
}

bool ConsoleAdapter::Confirm(const std::string& text) {
  ShowPublished();
  return boxes_.Confirm(text);
}

bool ConsoleAdapter::Ask(const std::string& text) {
  ShowPublished();
  return boxes_.Ask(text);
}

void ConsoleAdapter::Inform(const std::string& text) {
  ShowPublished();
  boxes_.Inform(text);
}

void ConsoleAdapter::Warn(const std::string& text) {
  ShowPublished();
  boxes_.Warn(text);
}

}  // namespace korvane
