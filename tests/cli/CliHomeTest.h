#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/CliProcess.h"
#include "tests/support/TempDir.h"

namespace korvane::test {

// korvane-cli run on an old and a new installation in a temporary folder, with a home, settings
// and a working folder of the test's own: the journals of its runs go under that home.
class CliHomeTest : public testing::Test {
 protected:
  using Args = std::vector<std::string>;

  void SetUp() override {
    unsetenv("XDG_STATE_HOME");
    for (const std::string& folder : {config, home, scratch})
      std::filesystem::create_directories(folder);
  }

  CliResult Run(const Args& arguments) { return RunCli(arguments, scratch, home, config); }
  // The arguments with the test's two installations given.
  Args Pair(Args arguments) const {
    arguments.insert(arguments.end(), {"--from", oldRoot, "--to", newRoot});
    return arguments;
  }

  TempDir dir;
  const std::string oldRoot = dir / "old";
  const std::string newRoot = dir / "new";
  const std::string config = dir / "config";
  const std::string home = dir / "home";
  const std::string scratch = dir / "scratch";
};

}  // namespace korvane::test
