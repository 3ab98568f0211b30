#pragma once

namespace korvane::cli {

// While a run or an undo moves ghosts, the signals that end a program (SIGINT, SIGTERM, SIGHUP;
// on Windows Ctrl+C and Ctrl+Break) ask it to stop after its batch instead, as closing the window
// does: the command then ends with its summary and leaves the terminal clean. A second signal ends
// the program at once, which loses nothing either: every ghost is whole at any instant. A signal
// the program was started to ignore (nohup) stays ignored.
class StopSignals {
 public:
  StopSignals() = default;
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  // Gives the signals back as they were.
  ~StopSignals();

  // From now on a signal asks for the stop.
  void Catch();
  // A signal came since Catch.
  bool Asked() const;
  // How the program tells that a signal stopped it: 128 plus the signal's number (130 for SIGINT,
  // 143 for SIGTERM, 129 for SIGHUP; 130 for Ctrl+C and Ctrl+Break); 0 when none came.
  int ExitStatus() const;

 private:
  bool caught_ = false;
};

}  // namespace korvane::cli
