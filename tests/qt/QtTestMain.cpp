// Runs the front-end tests in a QApplication on the offscreen platform, with the user's settings
// and the journals of their runs in temporary folders of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/support/TempDir.h"

int main(int argc, char* argv[]) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const korvane::test::TempDir config;
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  const korvane::test::TempDir state;
  setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
