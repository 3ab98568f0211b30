#pragma once

#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace korvane {

// The file system of Linux and other POSIX systems.
class PosixFileSystem : public FileSystem {
 public:
  ErrorCode Find(const std::string& pattern, std::vector<FoundFile>& found) override;
  ErrorCode Move(const std::string& from, const std::string& to) override;
  ErrorCode MakeFolder(const std::string& path) override;
  ErrorCode SetNormalAttributes(const std::string& path) override;
  ErrorCode ReadAll(const std::string& path, std::string& bytes) override;
  ErrorCode ReplaceContent(const std::string& path, const std::string& bytes) override;
  std::string ErrorText(ErrorCode code) override;
};

}  // namespace korvane
