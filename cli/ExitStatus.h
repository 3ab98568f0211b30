#pragma once

namespace korvane::cli {

// What korvane-cli's exit status tells a script. 4 is kept for a run refused because another one
// holds the installation.
enum ExitStatus : int {
  kSuccess = 0,      // everything converted, or the check passed
  kRunErrors = 1,    // the run reported errors, or the user declined the conversion
  kUsage = 2,        // wrong arguments, or no way to confirm the conversion
  kFolderCheck = 3,  // the folder check refused the pair
};

}  // namespace korvane::cli
