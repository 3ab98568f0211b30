#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/LoopMount.h"

namespace korvane::test {

// A file system the tests make volumes of.
struct FileSystemKind {
  const char* name;                // as the test names show it
  std::vector<std::string> make;   // the command that makes it on an image file, given last
  const char* mountType;           // as mount's -t takes it
  std::uintmax_t imageBytes;       // no less than the make command accepts
  std::vector<std::string> tools;  // the programs it needs (scripts/ensure-packages.sh installs
                                   // them), the mount helper of a FUSE one included
};

// A fresh volume of one kind on a sparse image file, mounted for the life of the object.
class ScratchVolume {
 public:
  enum class State {
    kMounted,
    kCannotMake,   // a tool is missing or failed: the machine lacks a package
    kCannotMount,  // the machine cannot mount it (no loop device or no FUSE here)
  };

  // The image is folder/label.img, mounted on folder/label; the tools' output goes to the log.
  ScratchVolume(const FileSystemKind& kind, const std::string& folder, const std::string& label,
                const std::string& log);

  State Result() const { return state_; }
  // Why it is not mounted, with what the tools said.
  const std::string& WhyNot() const { return whyNot_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  State state_ = State::kCannotMake;
  std::string whyNot_;
  std::unique_ptr<LoopMount> mount_;
};

}  // namespace korvane::test
