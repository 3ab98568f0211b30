/*
 * Carries console text, questions and progress from a worker thread to the main window's thread.
 * Publish remembers the engine's log, Hand copies its new part into a buffer under the mutex, and
 * TakeHanded shows that buffer on the window's thread. Start launches the worker, wakes lead to
 * Woken, and Woken joins the worker when its command has ended. The atomic phase and stop flag let
 * Closing decide what a user's close request means while the worker runs.
 */
#include "ui/ConsoleAdapter.h"

#include <utility>

namespace korvane {

namespace {
const char* const kStopConversion =
    "A conversion is running.\r\n\r\nStop it after its current batch ? Every ghost stays whole: "
    "those not moved yet stay in the old folders.";
const char* const kStopUndo =
    "An undo is running.\r\n\r\nStop it after its current batch ? Every ghost stays whole: "
    "those not put back yet stay in the new installation.";
}  // namespace

ConsoleAdapter::ConsoleAdapter(ConsoleWindow& window, UiThread& ui, MessageBoxes& boxes)
    : window_(window),
      ui_(ui),
      boxes_(boxes),
      windowThread_(std::this_thread::get_id()),
      framesPerSecond_(0) {}

ConsoleAdapter::~ConsoleAdapter() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

void ConsoleAdapter::Publish(const std::string& console) {
  log_ = &console;
  // On the window's thread the log is just remembered; ShowPublished or the next OnWindowThread
  // call brings it to the control.
  if (std::this_thread::get_id() == windowThread_) return;
  if (!clock_.Due(framesPerSecond_)) return;
  const FrameClock::Clock::time_point start = FrameClock::Clock::now();
  Hand();
  WakeWindow();
  clock_.Painted(start);
}

void ConsoleAdapter::Hand() {
  if (log_ == nullptr || handed_ == log_->size()) return;
  const std::lock_guard lock(mutex_);
  // Appends just the new bytes: with 100 handed and a log of 120, the last 20 are copied.
  handing_.append(*log_, handed_);
  handed_ = log_->size();
}

void ConsoleAdapter::TakeHanded() {
  {
    const std::lock_guard lock(mutex_);
    if (handing_.empty()) return;
    shown_ += handing_;
    handing_.clear();
  }
  // Shown after the lock is released, so the worker can hand over more text while the control
  // updates.
  window_.ShowConsole(shown_);
}

void ConsoleAdapter::ShowPublished() {
  Hand();
  TakeHanded();
}

void ConsoleAdapter::WakeWindow() {
  // Wakes are merged: until Woken clears the flag, further calls send nothing.
  if (!woken_.exchange(true)) ui_.Wake();
}

void ConsoleAdapter::OnWindowThread(const std::function<void()>& task) {
  // Hand runs on the calling thread, which owns the log position; the text is then shown before
  // the task, so a message box never appears ahead of the lines that led to it.
  Hand();
  const auto shown = [&] {
    TakeHanded();
    task();
  };
  if (std::this_thread::get_id() == windowThread_)
    shown();
  else
    ui_.Call(shown);
}

void ConsoleAdapter::ScrollToEnd() {
  OnWindowThread([this] { window_.ScrollConsoleToEnd(); });
}

// The phase moves on the window's thread, before it takes the user's next input.
void ConsoleAdapter::Answered(bool yes) {
  // The first answer alone moves the phase; later questions find it past kStarting and leave it.
  if (phase_ == Phase::kStarting) phase_ = yes ? Phase::kMoving : Phase::kEnding;
}

bool ConsoleAdapter::Confirm(const std::string& text) {
  bool yes = false;
  OnWindowThread([&] {
    yes = boxes_.Confirm(text);
    Answered(yes);
  });
  return yes;
}

bool ConsoleAdapter::Ask(const std::string& text) {
  bool yes = false;
  OnWindowThread([&] {
    yes = boxes_.Ask(text);
    Answered(yes);
  });
  return yes;
}

// A conversion's box for information or warning is the last thing it does: its summary, or why it
// never began.
void ConsoleAdapter::Inform(const std::string& text) {
  OnWindowThread([&] {
    boxes_.Inform(text);
    phase_ = Phase::kEnding;
  });
}

void ConsoleAdapter::Warn(const std::string& text) {
  OnWindowThread([&] {
    boxes_.Warn(text);
    phase_ = Phase::kEnding;
  });
}

void ConsoleAdapter::RunStarted(const ConversionPlan& plan) {
  // Reset before the total is set, because Woken reports progress as soon as the total is above
  // zero and would otherwise pair it with an earlier run's count.
  done_ = 0;
  total_ = plan.Ghosts();
  WakeWindow();
}

void ConsoleAdapter::BatchDone(std::size_t ghostsDone) {
  done_ = ghostsDone;
  WakeWindow();
}

void ConsoleAdapter::RunEnded(const RunResult& /*result*/) { phase_ = Phase::kEnding; }

bool ConsoleAdapter::UndoBatchDone(std::size_t done, std::size_t total) {
  total_ = total;
  done_ = done;
  WakeWindow();
  return stop_;
}

void ConsoleAdapter::UndoMoved() { phase_ = Phase::kEnding; }

void ConsoleAdapter::Start(std::function<void()> command, Stoppable stoppable) {
  // Must come before the thread starts: from then on the worker uses the log pointer and the
  // handed position, which have no lock.
  ShowPublished();
  framesPerSecond_ = window_.FramesPerSecond();
  stoppable_ = stoppable;
  phase_ = stoppable == Stoppable::kNo ? Phase::kEnding : Phase::kStarting;
  closeWhenEnded_ = false;
  stop_ = false;
  ended_ = false;
  total_ = 0;
  worker_ = std::thread([this, command = std::move(command)] {
    command();
    // The last lines, published since the last frame.
    Hand();
    // Set after the last text is handed over and before the wake, so the Woken it causes finds
    // both.
    ended_ = true;
    WakeWindow();
  });
}

bool ConsoleAdapter::Closing() {
  if (!Busy()) return true;
  switch (phase_) {
    // The command's first question is still unanswered, so there is nothing to stop yet and the
    // window stays open.
    case Phase::kStarting:
      return false;
    case Phase::kEnding:
      closeWhenEnded_ = true;
      return false;
    case Phase::kMoving:
      break;
  }
  // A stop was already agreed to; closing again does not repeat the question.
  if (stop_) return false;
  const bool stop = boxes_.Ask(stoppable_ == Stoppable::kUndo ? kStopUndo : kStopConversion);
  // The run may have ended while the user read the question.
  if (!Busy()) return stop;
  stop_ = stop;
  closeWhenEnded_ = stop;
  return false;
}

void ConsoleAdapter::Woken() {
  // Cleared before anything is taken: text handed over after this point sends a new wake instead
  // of being left behind.
  woken_ = false;
  TakeHanded();
  if (ended_) {
    // Joining makes Busy false before CommandEnded runs, so the window may close or start another
    // command from there.
    worker_.join();
    ended_ = false;
    total_ = 0;
    window_.CommandEnded(closeWhenEnded_);
    return;
  }
  if (const std::size_t total = total_; total > 0) window_.ShowProgress(done_, total);
}

std::string ProgressCaption(std::string_view caption, std::size_t done, std::size_t total) {
  return std::string(caption) + " - " + std::to_string(done) + " of " + std::to_string(total) +
         " ghosts done";
}

}  // namespace korvane
