#pragma once

#include <filesystem>
#include <string>

namespace korvane::test {

// Takes every permission away from a folder for the life of the object, then gives back the ones
// it had, so that the folder can be removed.
class ScopedUnreadable {
 public:
  explicit ScopedUnreadable(std::string folder);
  ~ScopedUnreadable();
  ScopedUnreadable(const ScopedUnreadable&) = delete;
  ScopedUnreadable& operator=(const ScopedUnreadable&) = delete;

  // Whether listing the folder is now refused: permission bits do not keep out a user with the
  // power to override them, such as root.
  bool Refused() const;

 private:
  std::string folder_;
  std::filesystem::perms before_;
};

}  // namespace korvane::test
