#pragma once

namespace korvane::cli {

// What korvane-cli's exit status tells a script.
enum ExitStatus : int {
  kSuccess = 0,      // everything converted (or undone), or the check passed
  kRunErrors = 1,    // the run reported errors, a dry run found problems, or the user declined
  kUsage = 2,        // wrong arguments, or no way to confirm the conversion
  kFolderCheck = 3,  // the folder check refused the pair
  kLocked = 4,       // another run holds the destination folder
};

}  // namespace korvane::cli
