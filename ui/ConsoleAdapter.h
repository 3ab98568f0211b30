#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/RunEvents.h"
#include "ports/UserInterface.h"
#include "ui/FrameClock.h"
#include "ui/PreviewUndo.h"

namespace korvane {

// What the console adapter needs of a main window. Called on the window's own thread only.
class ConsoleWindow {
 public:
  virtual ~ConsoleWindow() = default;
  // Makes the console control show `log`, the log it was shown last with text appended.
  virtual void ShowConsole(std::string_view log) = 0;
  // Brings the console's last line into view.
  virtual void ScrollConsoleToEnd() = 0;
  // How often the window's display shows a new frame, per second.
  virtual double FramesPerSecond() const = 0;
  // A run is going: `done` ghosts of its plan's `total` are behind it.
  virtual void ShowProgress(std::size_t done, std::size_t total) = 0;
  // The command started by ConsoleAdapter::Start ended; the window closes when `close`.
  virtual void CommandEnded(bool close) = 0;
};

// How a toolkit reaches the thread of its windows from a worker.
class UiThread {
 public:
  virtual ~UiThread() = default;
  // Runs `task` on the windows' thread, between their events, and returns once it ran.
  virtual void Call(const std::function<void()>& task) = 0;
  // Has the windows' thread call ConsoleAdapter::Woken soon; returns at once.
  virtual void Wake() = 0;
};

// The engine's user interface on a main window, the same for every front end. The window's long
// commands run on a worker thread, so that it keeps painting and answering: every call of the
// engine is carried to the window's thread, a message box waits there for the user while the
// worker waits for its answer. A run publishes after every ghost; the text is handed over once
// per frame, and before anything else the user can see: a scroll, a message box, the end of a
// command. Handing it one line at a time would cost more than the conversion itself.
class ConsoleAdapter : public UserInterface, public RunEvents, public UndoProgress {
 public:
  // Made on the window's thread, which it calls the windows' thread from then on.
  ConsoleAdapter(ConsoleWindow& window, UiThread& ui, MessageBoxes& boxes);
  // Waits for a command still going; its run stops after its batch.
  ~ConsoleAdapter() override;

  void Publish(const std::string& console) override;
  void ScrollToEnd() override;
  bool Confirm(const std::string& text) override;
  bool Ask(const std::string& text) override;
  void Inform(const std::string& text) override;
  void Warn(const std::string& text) override;

  // The run's progress, from the worker.
  void RunStarted(const ConversionPlan& plan) override;
  void BatchDone(std::size_t ghostsDone) override;
  void RunEnded(const RunResult& result) override;
  bool StopRequested() override { return stop_; }

  // The undo's progress, from the worker.
  bool UndoBatchDone(std::size_t done, std::size_t total) override;
  void UndoMoved() override;

  // What the user may stop after a batch by closing the window, once it is confirmed.
  enum class Stoppable { kNo, kConversion, kUndo };
  // On the window's thread. Carries out `command` on a worker; the window is told when it ended.
  void Start(std::function<void()> command, Stoppable stoppable);
  // A command started is going.
  bool Busy() const { return worker_.joinable(); }
  // The user closes the window: whether it may close now. During a conversion or an undo, asks
  // whether to stop it after its batch, and the window closes once it stopped. A command past the
  // point where it could stop closes the window when it ends.
  bool Closing();
  // What the worker handed over: the console text, the run's progress, the command's end.
  void Woken();
  // Hands the console control what was published since it was last brought up to date.
  void ShowPublished();

 private:
  // Hands the window's thread the text published since the last time.
  void Hand();
  // Shows what was handed; on the window's thread.
  void TakeHanded();
  // Runs `task` on the window's thread, once the console shows every line published.
  void OnWindowThread(const std::function<void()>& task);
  void WakeWindow();
  // The user answered the command's first question.
  void Answered(bool yes);

  // Where the command started stands, for a user closing the window.
  enum class Phase {
    kStarting,  // a conversion or an undo, not confirmed yet
    kMoving,    // confirmed, its ghosts still moving: it can stop after a batch
    kEnding     // nothing left to stop: the command ends by itself
  };

  ConsoleWindow& window_;
  UiThread& ui_;
  MessageBoxes& boxes_;
  const std::thread::id windowThread_;
  double framesPerSecond_;  // asked on the window's thread, used on the worker's
  FrameClock clock_;
  // The log, owned by the engine, and how much of it was handed over; on the publishing thread.
  const std::string* log_ = nullptr;
  std::size_t handed_ = 0;

  std::mutex mutex_;
  std::string handing_;  // handed over, not yet shown; under mutex_
  std::string shown_;    // the log as the console control has it; the window's thread's own

  std::thread worker_;
  std::atomic<bool> woken_ = false;  // a wake is on its way
  std::atomic<bool> ended_ = false;  // the worker's command returned
  std::atomic<bool> stop_ = false;
  std::atomic<std::size_t> done_ = 0;
  std::atomic<std::size_t> total_ = 0;  // of the run going; 0 before its plan
  std::atomic<Phase> phase_ = Phase::kEnding;
  Stoppable stoppable_ = Stoppable::kNo;
  bool closeWhenEnded_ = false;
};

// The caption of a window during a run: its own, then how many ghosts of the plan are done.
std::string ProgressCaption(std::string_view caption, std::size_t done, std::size_t total);

}  // namespace korvane
