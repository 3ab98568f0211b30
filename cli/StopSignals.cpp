#include "cli/StopSignals.h"

#ifdef _WIN32
#include <windows.h>

#include <atomic>
#else
#include <signal.h>

#include <array>
#endif

#include <csignal>

namespace korvane::cli {

#ifdef _WIN32
namespace {
// The console calls its handlers on a thread of its own.
std::atomic<bool> interrupted = false;

// Ctrl+C and Ctrl+Break: the first asks for the stop; the second goes on to the next handler, and
// at last to the system's, which ends the program. Closing the console, logging off and shutting
// down end it as before: the system waits only seconds for a handler.
BOOL WINAPI AskToStop(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  return !interrupted.exchange(true);
}
}  // namespace

void StopSignals::Catch() { caught_ = SetConsoleCtrlHandler(AskToStop, TRUE) != 0; }

StopSignals::~StopSignals() {
  if (caught_) SetConsoleCtrlHandler(AskToStop, FALSE);
}

bool StopSignals::Asked() const { return interrupted; }

int StopSignals::ExitStatus() const { return interrupted ? 128 + SIGINT : 0; }
#else
namespace {
constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// The first signal that came.
volatile std::sig_atomic_t stopSignal = 0;

// The first signal only records itself, for the run to read between batches. Each signal is
// caught once (SA_RESETHAND), so the same one again ends the program; another one after the first
// raises itself again (raise is async-signal-safe), and its default action ends the program.
extern "C" void AskToStop(int signal) {
  if (stopSignal == 0)
    stopSignal = signal;
  else
    raise(signal);
}

// The actions found before Catch, in the order of kStopSignals.
std::array<struct sigaction, kStopSignals.size()> found{};
}  // namespace

void StopSignals::Catch() {
  struct sigaction action {};
  action.sa_handler = AskToStop;
  sigemptyset(&action.sa_mask);
  // The kernel gives each signal back its default action as it calls the handler. Calls
  // interrupted by it go on.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (std::size_t at = 0; at < kStopSignals.size(); ++at) {
    sigaction(kStopSignals[at], nullptr, &found[at]);
    if (found[at].sa_handler != SIG_IGN) sigaction(kStopSignals[at], &action, nullptr);
  }
  caught_ = true;
}

StopSignals::~StopSignals() {
  if (!caught_) return;
  for (std::size_t at = 0; at < kStopSignals.size(); ++at)
    sigaction(kStopSignals[at], &found[at], nullptr);
}

bool StopSignals::Asked() const { return stopSignal != 0; }

int StopSignals::ExitStatus() const { return stopSignal != 0 ? 128 + stopSignal : 0; }
#endif

}  // namespace korvane::cli
