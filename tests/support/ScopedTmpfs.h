#pragma once

#include <cstddef>
#include <string>

namespace korvane::test {

// A small tmpfs mounted on a fresh temporary folder for the life of the object: a volume of its
// own, which can run out of space. Mounting needs root; check Mounted() and skip otherwise.
class ScopedTmpfs {
 public:
  explicit ScopedTmpfs(std::size_t sizeBytes);
  ~ScopedTmpfs();
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  bool Mounted() const { return mounted_; }
  // Why it could not mount, for the skip message.
  const std::string& WhyNot() const { return whyNot_; }
  const std::string& Path() const { return path_; }
  // Path() + "/" + relative.
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace korvane::test
