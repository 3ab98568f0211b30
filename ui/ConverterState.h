#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ports/UserInterface.h"
#include "ui/ShownName.h"

namespace korvane {

// The state the engine works on, owned by the main window for its whole life.
class ConverterState {
 public:
  explicit ConverterState(UserInterface& ui) : ui_(ui) {}

  std::string oldRoot;  // holds ghosts and ghosts_sib; never normalised
  std::string newRoot;  // holds system; never normalised
  std::int32_t oldRalCount = 0;
  std::int32_t oldSibCount = 0;
  bool errorFlag = false;  // set by a failure during a run, cleared only when a run starts

  // The console log; only ever appended to, but for the lines a front end that forgets them was
  // shown.
  const std::string& Console() const { return console_; }
  void Append(std::string_view text) { console_.append(text); }
  // A name in a line, shown as names are.
  void AppendName(std::string_view name) { AppendShownName(console_, name); }

  void Publish() {
    ui_.Publish(console_);
    if (!ui_.ForgetsPublishedLines()) return;
    if (const std::size_t end = console_.rfind("\r\n"); end != std::string::npos)
      console_.erase(0, end + 2);
  }

  // A failure: one error line naming what failed (a path), shown at once, and the error flag, so
  // the summary does not declare the old folders safe to delete. The reason ends the line.
  void ReportError(std::string_view subject, std::string_view what, std::string_view reason) {
    Append("*Error* : \"");
    AppendName(subject);
    Append("\"");
    Append(what);
    Append(" -> ");
    Append(reason);
    Publish();
    errorFlag = true;
  }

  void ScrollToEnd() { ui_.ScrollToEnd(); }
  bool Confirm(const std::string& text) { return ui_.Confirm(text); }
  bool Ask(const std::string& text) { return ui_.Ask(text); }
  void Inform(const std::string& text) { ui_.Inform(text); }
  void Warn(const std::string& text) { ui_.Warn(text); }

 private:
  UserInterface& ui_;
  std::string console_;
};

}  // namespace korvane
