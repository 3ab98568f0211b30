#pragma once

#include <string>
#include <vector>

namespace korvane::test {

// A volume image mounted on an existing folder, unmounted at the end of the object's life even
// when a test fails. Mounting needs root; check Mounted() and skip otherwise.
class LoopMount {
 public:
  // Through a loop device: `type` as mount's -t takes it (a FUSE one such as ntfs-3g included);
  // `options` are added to "loop"; the mount tool's output goes to the log file.
  LoopMount(const std::string& image, const std::string& mountPoint, const std::string& type,
            const std::string& options, const std::string& log);
  // By the command given (its program and arguments), such as a FUSE driver that reads the
  // image itself; its output goes to the log file.
  LoopMount(const std::vector<std::string>& command, const std::string& mountPoint,
            const std::string& log);
  ~LoopMount();
  LoopMount(const LoopMount&) = delete;
  LoopMount& operator=(const LoopMount&) = delete;

  bool Mounted() const { return mounted_; }
  // Why it could not mount, for the skip message.
  const std::string& WhyNot() const { return whyNot_; }
  // Unmounts now, writing back what the volume holds in memory; false when the volume is busy.
  bool Unmount();

 private:
  std::string mountPoint_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace korvane::test
