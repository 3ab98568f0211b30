#pragma once

namespace korvane::cli {

// What korvane-cli's exit status tells a script; its help, manual page and README say the same.
enum ExitStatus : int {
  kSuccess = 0,      // the check passed, the ghosts were converted or put back, the runs listed
  kRunErrors = 1,    // the run reported errors, its journal could not be written, a dry run
                     // found problems, an undo left ghosts alone, no run to undo, the runs
                     // unreadable, the question was declined, or the output could not be written
  kUsage = 2,        // wrong arguments, the two paths not set, or no way to ask for confirmation
  kFolderCheck = 3,  // the folder check refused the pair
  kLocked = 4,       // another run holds the destination folder or an existing old ghost folder
                     // (a conversion, its dry run and an undo all take or try the same locks)
};

}  // namespace korvane::cli
