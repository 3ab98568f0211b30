#include "ui/ConsoleLog.h"

#include <gtest/gtest.h>

#include "tests/support/RecordingUserInterface.h"

namespace korvane::test {
namespace {

constexpr const char* kAdvice = "It is now safe to delete your ghosts and ghosts_sib folders";

// The advice to delete the old folders follows the run's report, whatever the console was told:
// a failure no listener writes a line for still withholds it.
TEST(ConsoleLogTest, TheAdviceFollowsTheReportNotTheConsole) {
  struct Case {
    ConversionReport::Outcome outcome;
    bool errors;
    bool advised;
  };
  const Case cases[] = {
      {ConversionReport::Outcome::kDone, false, true},
      {ConversionReport::Outcome::kDone, true, false},
      {ConversionReport::Outcome::kLocked, false, false},
      {ConversionReport::Outcome::kNoJournal, false, false},
  };
  for (const Case& c : cases) {
    RecordingUserInterface ui;
    ConverterState state(ui);
    ConsoleLog log(state);
    ConversionReport report;
    report.outcome = c.outcome;
    report.result.errors = c.errors;
    log.RunEnded(report.result);

    const std::string summary = log.Summary(report);
    EXPECT_EQ(summary.find(kAdvice) != std::string::npos, c.advised) << summary;
    EXPECT_EQ(summary.find("There was/were error(s).") != std::string::npos, !c.advised) << summary;
    EXPECT_EQ(state.Console(), "");
    EXPECT_FALSE(state.errorFlag);
  }
}

}  // namespace
}  // namespace korvane::test
