#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

}  // namespace korvane::test
