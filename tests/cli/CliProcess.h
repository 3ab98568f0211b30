#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvane::test {

// What one run of the built korvane-cli gave.
struct CliResult {
  int status = -1;      // exit status; -1 when it did not exit normally
  bool killed = false;  // ended by SIGKILL
  int signal = 0;       // the signal that ended it; 0 when it exited
  std::string out;
  std::string err;
};

// Runs the built korvane-cli with the arguments, with no terminal: standard input is /dev/null,
// standard output and error are captured through files in `scratch`. HOME and XDG_CONFIG_HOME
// are set to `home` and `configHome`; the rest of the environment is passed on.
CliResult RunCli(const std::vector<std::string>& arguments, const std::string& scratch,
                 const std::string& home, const std::string& configHome);

// Runs the built korvane-cli like RunCli, as the command of `wrapper`: its program's absolute path
// and first arguments, such as setpriv running it as another user, or env changing its
// environment.
CliResult RunCliThrough(const std::vector<std::string>& wrapper,
                        const std::vector<std::string>& arguments, const std::string& scratch,
                        const std::string& home, const std::string& configHome);

// Runs the built korvane-cli like RunCli, stopping it every few milliseconds to ask `killNow`,
// which finds it frozen with every system call it made finished; kills it (SIGKILL) at the first
// yes, as a crash would end it. `killed` tells whether it was still running then.
CliResult RunCliKilledWhen(const std::vector<std::string>& arguments,
                           const std::function<bool()>& killNow, const std::string& scratch,
                           const std::string& home, const std::string& configHome);

// Runs the built korvane-cli like RunCli, and sends it `signal` at the first yes of `sendNow`,
// asked every millisecond while it runs; with `twice`, sends it again as soon as the program has
// taken the first (the signal is no longer pending), so that it gets two.
CliResult RunCliSignalledWhen(const std::vector<std::string>& arguments, int signal, bool twice,
                              const std::function<bool()>& sendNow, const std::string& scratch,
                              const std::string& home, const std::string& configHome);

// Runs the built korvane-cli like RunCli, with standard output a pipe that nobody reads, as
// `korvane-cli ... | head -1` leaves it once head has ended.
CliResult RunCliIntoClosedOutput(const std::vector<std::string>& arguments,
                                 const std::string& scratch, const std::string& home,
                                 const std::string& configHome);

// Runs the built korvane-cli like RunCli but on a new terminal, which is its standard input, output
// and error: `typed` is what the user types, and `out` what the terminal showed (its own echo of
// the typing included; the terminal ends lines with "\r\n"). With `interruptNow`, types Ctrl+C
// once it says yes to what the terminal has shown so far.
CliResult RunCliOnTerminal(const std::vector<std::string>& arguments, const std::string& typed,
                           const std::string& home, const std::string& configHome,
                           const std::function<bool(const std::string& shown)>& interruptNow = {});

}  // namespace korvane::test
