#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvane::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  // A fresh folder inside the given one, such as a mount point of another volume.
  explicit TempDir(const std::string& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // UTF-8, with the platform's separators.
  const std::string& Path() const { return path_; }
  // Path(), a separator and relative, whose '/' become the platform's separator.
  std::string operator/(const std::string& relative) const;

 private:
  std::string path_;
};

// A UTF-8 path as the standard library takes it: a narrow name is read in the system's code page
// on Windows, not as UTF-8.
std::filesystem::path PathOf(const std::string& utf8);
// The path as UTF-8 text.
std::string Utf8(const std::filesystem::path& path);

// Writes bytes to a file, creating its parent folders.
void WriteBytes(const std::string& path, const std::string& bytes);
// The whole content of a file; fails the test when it cannot be read.
std::string ReadBytes(const std::string& path);
// The names in a folder, sorted; empty when the folder does not exist.
std::vector<std::string> ListNames(const std::string& folder);

}  // namespace korvane::test
