#include "tests/support/LoopMount.h"

#include <sys/mount.h>

#include "tests/support/ExternalTool.h"

namespace korvane::test {

LoopMount::LoopMount(const std::string& image, const std::string& mountPoint,
                     const std::string& type, const std::string& options, const std::string& log)
    : LoopMount({"mount", "-t", type, "-o", "loop," + options, image, mountPoint}, mountPoint, log) {
}

LoopMount::LoopMount(const std::vector<std::string>& command, const std::string& mountPoint,
                     const std::string& log)
    : mountPoint_(mountPoint) {
  const int code = RunTool(command, log);
  if (code == 0)
    mounted_ = true;
  else
    whyNot_ = "cannot mount on " + mountPoint + " (" + command.front() + " exit code " +
              std::to_string(code) + ")";
}

LoopMount::~LoopMount() {
  // Detached if busy, so that a file a failed test left open cannot keep the volume mounted; the
  // loop device goes with the last user.
  if (mounted_ && !Unmount()) umount2(mountPoint_.c_str(), MNT_DETACH);
}

bool LoopMount::Unmount() {
  if (mounted_ && umount2(mountPoint_.c_str(), 0) == 0) mounted_ = false;
  return !mounted_;
}

}  // namespace korvane::test
