#pragma once

#include <string>

#include "ports/SettingsStore.h"
#include "ports/UserInterface.h"

namespace korvane::bench {

// A user who confirms at once and a window that shows nothing: the engine's own cost alone.
class NullUserInterface : public UserInterface {
 public:
  void Publish(const std::string&) override {}
  // As a terminal, it needs no line again.
  bool ForgetsPublishedLines() const override { return true; }
  void ScrollToEnd() override {}
  bool Confirm(const std::string&) override { return true; }
  bool Ask(const std::string&) override { return true; }
  void Inform(const std::string&) override {}
  void Warn(const std::string&) override {}
};

// A user who confirms at once and reads the summary without a pause; the summary is kept.
class PromptBoxes : public MessageBoxes {
 public:
  bool Confirm(const std::string&) override { return true; }
  bool Ask(const std::string&) override { return true; }
  void Inform(const std::string& text) override { summary = text; }
  void Warn(const std::string&) override {}

  std::string summary;
};

// Settings that keep nothing, so a benchmark never touches the user's own.
class NullSettingsStore : public SettingsStore {
 public:
  std::string Read(const std::string&, const std::string&) override { return {}; }
  void Write(const std::string&, const std::string&, const std::string&) override {}
};

}  // namespace korvane::bench
