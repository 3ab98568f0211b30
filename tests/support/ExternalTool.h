#pragma once

#include <string>
#include <vector>

namespace korvane::test {

// Runs a program found on the PATH with its arguments (argv[0] is its name), its output appended
// to the log file; returns its exit code, 127 when it cannot be run, -1 when a signal ended it.
int RunTool(const std::vector<std::string>& argv, const std::string& log);

}  // namespace korvane::test
