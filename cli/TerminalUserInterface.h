#pragma once

#include <cstddef>
#include <string>

#include "cli/ConsoleSink.h"
#include "cli/ProgressLine.h"
#include "ports/UserInterface.h"

namespace korvane::cli {

// The engine's user interface on a terminal or in a script: the console goes line by line to a
// sink as it grows, messages go to standard error, and the engine's question is answered on the
// terminal or beforehand.
class TerminalUserInterface : public UserInterface {
 public:
  enum class Confirmation { kAsk, kAssumeYes };

  TerminalUserInterface(ConsoleSink& sink, Confirmation confirmation)
      : sink_(sink), confirmation_(confirmation) {}

  // The progress line of a run, taken away while console lines are printed.
  void Follow(ProgressLine* progress) { progress_ = progress; }

  void Publish(const std::string& console) override;
  // Each line goes to the sink once: the engine need not keep it.
  bool ForgetsPublishedLines() const override { return true; }
  void ScrollToEnd() override {}
  bool Confirm(const std::string& text) override;
  // Asked as Confirm is.
  bool Ask(const std::string& text) override { return Confirm(text); }
  // Keeps the text: the caller prints it when the command ends, after the console.
  void Inform(const std::string& text) override { information_ += text; }
  void Warn(const std::string& text) override;

  // Hands on what is left of the console and takes the progress line away.
  void Finish();

  const std::string& Information() const { return information_; }
  bool Declined() const { return declined_; }

 private:
  ConsoleSink& sink_;
  Confirmation confirmation_;
  ProgressLine* progress_ = nullptr;
  const std::string* console_ = nullptr;
  std::size_t handed_ = 0;  // bytes of what the console holds already handed to the sink
  std::string information_;
  bool declined_ = false;
};

}  // namespace korvane::cli
