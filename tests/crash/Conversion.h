#pragma once

#include <string>

namespace korvane::test {

// Runs the Convert command on the two roots through the real file system, confirmed as a user
// would; returns the summary, the text of the run's last message box ("" when the last call on
// the user interface was no summary). With journal, the run's journal is written into the state
// folder, as every front end writes it: only a journaled run cut short is finished by a rerun.
std::string Convert(const std::string& oldRoot, const std::string& newRoot, bool journal = false);

// The same, with the run's journal written into the state folder; returns the journal's path.
std::string ConvertWithJournal(const std::string& oldRoot, const std::string& newRoot);

}  // namespace korvane::test
