/*
 * Puts a new file system on an image file with the kind's own command and mounts it, giving up at
 * the first step that fails. The state starts as kCannotMake, so the returns before the mount only
 * have to fill in the reason.
 */
#include "tests/volumes/ScratchVolume.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/ExternalTool.h"
#include "tests/support/TempDir.h"

namespace korvane::test {
namespace {

// Empty entries in PATH are passed over, and with PATH unset no program is found.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path == nullptr ? "" : path);
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

}  // namespace

ScratchVolume::ScratchVolume(const FileSystemKind& kind, const std::string& folder,
                             const std::string& label, const std::string& log)
    : path_(folder + "/" + label) {
  for (const std::string& tool : kind.tools) {
    // Checked before any file is made, so that the message can name the missing tool and not just
    // a failed command.
    if (!OnPath(tool)) {
      whyNot_ = std::string("no ") + tool + " for " + kind.name +
                " (scripts/ensure-packages.sh lists its package in VOLUME_PACKAGES)";
      return;
    }
  }
  const std::string image = path_ + ".img";
  // resize_file needs a file that exists; growing it from empty writes no data, which keeps the
  // image sparse.
  std::ofstream(image).close();
  std::filesystem::resize_file(image, kind.imageBytes);
  std::vector<std::string> make = kind.make;
  make.push_back(image);
  if (const int code = RunTool(make, log); code != 0) {
    whyNot_ = make.front() + " failed (exit code " + std::to_string(code) + "): " + ReadBytes(log);
    return;
  }
  std::filesystem::create_directory(path_);
  mount_ = std::make_unique<LoopMount>(image, path_, kind.mountType, "", log);
  if (!mount_->Mounted()) {
    state_ = State::kCannotMount;
    whyNot_ = mount_->WhyNot() + " as " + kind.mountType + ": " + ReadBytes(log);
    return;
  }
  state_ = State::kMounted;
}

}  // namespace korvane::test
