#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace korvane {

// The file system of Windows, through the wide-character calls.
class Win32FileSystem : public FileSystem {
 public:
  ErrorCode Find(const std::string& pattern, std::vector<FoundFile>& found) override;
  ErrorCode Move(const std::string& from, const std::string& to, MoveHook* hook = nullptr) override;
  RewrittenMove MoveRewritten(const std::string& from, const std::string& to,
                              ContentRewrite& rewrite, MoveHook* hook = nullptr) override;
  ErrorCode Inspect(const std::string& path, ContentRewrite& rewrite,
                    ContentRewrite::Verdict& verdict) override;
  ErrorCode EntryExists(const std::string& path) override;
  ErrorCode MakeFolder(const std::string& path) override;
  ErrorCode LockFolder(const std::string& folder, std::unique_ptr<FolderLock>& lock) override;
  void RemoveTemporaries(const std::string& folder) override;
  ErrorCode RealPath(const std::string& path, std::string& real) override;
  ErrorCode StateFolder(std::string& folder) override;
  ErrorCode OpenAppendFile(const std::string& path, bool create,
                           std::unique_ptr<AppendFile>& file) override;
  ErrorCode ReadSmallFile(const std::string& path, std::string& bytes) override;
  std::string ErrorText(ErrorCode code) override;
};

// The code of the last failed call, with "already exists" in one word: the port's kFileExists.
ErrorCode LastError();

}  // namespace korvane
