#include "cli/ProgressLine.h"

#include <cstdio>

namespace korvane::cli {

namespace {
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
// Back to the start of the line and clear to its end.
constexpr const char* kClearLine = "\r\x1b[K";
}  // namespace

ProgressLine::ProgressLine() : start_(Clock::now()), drawn_(start_) {}

void ProgressLine::Update(std::int64_t done) {
  const Clock::time_point now = Clock::now();
  if (now - drawn_ < kRedrawInterval) return;
  drawn_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  text_ = "converted " + std::to_string(done) + " of " + std::to_string(total_) + " ghosts, " +
          std::to_string(static_cast<std::int64_t>(static_cast<double>(done) / seconds)) + "/s";
  Draw();
}

void ProgressLine::Hide() {
  if (!shown_) return;
  std::fputs(kClearLine, stderr);
  std::fflush(stderr);
  shown_ = false;
}

void ProgressLine::Restore() {
  if (!text_.empty() && !shown_) Draw();
}

void ProgressLine::Draw() {
  // What went to standard output must reach the terminal before the line is drawn below it.
  std::fflush(stdout);
  std::fputs((kClearLine + text_).c_str(), stderr);
  std::fflush(stderr);
  shown_ = true;
}

}  // namespace korvane::cli
