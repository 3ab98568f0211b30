#pragma once

#include <string>

namespace korvane::test {

// Runs the Convert command on the two roots through the real file system, confirmed as a user
// would; returns the summary, the text of the run's last message box ("" when the last call on
// the user interface was no summary).
std::string Convert(const std::string& oldRoot, const std::string& newRoot);

// The same, with the run's journal written into the state folder; returns the journal's path.
std::string ConvertWithJournal(const std::string& oldRoot, const std::string& newRoot);

}  // namespace korvane::test
