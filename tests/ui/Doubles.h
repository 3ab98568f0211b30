#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ports/SettingsStore.h"
#include "ports/UserInterface.h"
#include "ui/FolderDialog.h"

namespace korvane::test {

// A user at the folder dialog: each show runs the next scripted answer, which may retype the
// fields before it accepts or cancels. Records what each show displayed.
class ScriptedFolderDialog : public FolderDialog {
 public:
  using Answer = std::function<Result(FolderDialog&)>;

  static Answer Accept(std::string from, std::string to) {
    return [from = std::move(from), to = std::move(to)](FolderDialog& dialog) {
      dialog.m_strFrom = from;
      dialog.m_strTo = to;
      return Result::kAccepted;
    };
  }
  static Answer AcceptAsShown() {
    return [](FolderDialog&) { return Result::kAccepted; };
  }
  static Answer Cancel() {
    return [](FolderDialog&) { return Result::kCancelled; };
  }

  explicit ScriptedFolderDialog(std::vector<Answer> answers)
      : answers_(answers.begin(), answers.end()) {}

  Result DoModal() override {
    shown.emplace_back(m_strFrom, m_strTo);
    if (answers_.empty()) return Result::kCancelled;
    Answer next = std::move(answers_.front());
    answers_.pop_front();
    return next(*this);
  }

  std::vector<std::pair<std::string, std::string>> shown;  // the fields at each show

 private:
  std::deque<Answer> answers_;
};

// The main window's side of the engine, recording what reached it in one event list.
class RecordingUserInterface : public UserInterface {
 public:
  void Publish(const std::string& console) override { events.push_back("publish:" + console); }
  void ScrollToEnd() override { events.push_back("scroll"); }
  bool Confirm(const std::string& text) override {
    events.push_back("confirm:" + text);
    return true;
  }
  bool Ask(const std::string& text) override {
    events.push_back("ask:" + text);
    return true;
  }
  void Inform(const std::string& text) override { events.push_back("inform:" + text); }
  void Warn(const std::string& text) override { events.push_back("warn:" + text); }

  std::vector<std::string> events;
};

// Settings kept in memory, with every write recorded in order.
class MemorySettingsStore : public SettingsStore {
 public:
  std::string Read(const std::string& section, const std::string& key) override {
    auto found = values.find(section + "/" + key);
    return found == values.end() ? std::string() : found->second;
  }
  void Write(const std::string& section, const std::string& key,
             const std::string& value) override {
    writes.push_back(section + "/" + key + "=" + value);
    values[section + "/" + key] = value;
  }

  std::map<std::string, std::string> values;
  std::vector<std::string> writes;
};

}  // namespace korvane::test
