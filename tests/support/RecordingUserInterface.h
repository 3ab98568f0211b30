#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ports/UserInterface.h"

namespace korvane::test {

// One call the engine made on its user interface.
struct UiCall {
  enum class Kind { kPublish, kScrollToEnd, kConfirm, kAsk, kInform, kWarn };
  Kind kind;
  std::string text;  // the console handed to Publish, or the message box text; empty for a scroll

  bool operator==(const UiCall&) const = default;
};

inline UiCall Publish(std::string console) { return {UiCall::Kind::kPublish, std::move(console)}; }
inline UiCall ScrollToEnd() { return {UiCall::Kind::kScrollToEnd, {}}; }
inline UiCall Confirm(std::string text) { return {UiCall::Kind::kConfirm, std::move(text)}; }
inline UiCall Ask(std::string text) { return {UiCall::Kind::kAsk, std::move(text)}; }
inline UiCall Inform(std::string text) { return {UiCall::Kind::kInform, std::move(text)}; }
inline UiCall Warn(std::string text) { return {UiCall::Kind::kWarn, std::move(text)}; }

inline void PrintTo(const UiCall& call, std::ostream* out) {
  static const char* const kNames[] = {"Publish", "ScrollToEnd", "Confirm",
                                       "Ask",     "Inform",      "Warn"};
  *out << kNames[static_cast<int>(call.kind)] << "(\"";
  for (char c : call.text) {
    if (c == '\r')
      *out << "\\r";
    else if (c == '\n')
      *out << "\\n";
    else if (c == '\t')
      *out << "\\t";
    else
      *out << c;
  }
  *out << "\")";
}

// Records every call in order and answers Confirm and Ask as told.
class RecordingUserInterface : public UserInterface {
 public:
  bool confirmAnswer = true;
  std::vector<UiCall> calls;

  void Publish(const std::string& console) override { calls.push_back(test::Publish(console)); }
  void ScrollToEnd() override { calls.push_back(test::ScrollToEnd()); }
  bool Confirm(const std::string& text) override {
    calls.push_back(test::Confirm(text));
    return confirmAnswer;
  }
  bool Ask(const std::string& text) override {
    calls.push_back(test::Ask(text));
    return confirmAnswer;
  }
  void Inform(const std::string& text) override { calls.push_back(test::Inform(text)); }
  void Warn(const std::string& text) override { calls.push_back(test::Warn(text)); }

  // The kind of every call, in order.
  std::vector<UiCall::Kind> Kinds() const {
    std::vector<UiCall::Kind> kinds;
    for (const UiCall& call : calls) kinds.push_back(call.kind);
    return kinds;
  }

  // The texts of every call of one kind, in order.
  std::vector<std::string> Texts(UiCall::Kind kind) const {
    std::vector<std::string> texts;
    for (const UiCall& call : calls)
      if (call.kind == kind) texts.push_back(call.text);
    return texts;
  }
};

}  // namespace korvane::test
