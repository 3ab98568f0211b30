/*
 * Carries out the program's file operations with POSIX calls. The class declares no fields: what
 * its calls share is the set of folders kept open after HoldFolders, which several methods consult
 * through HeldFolders::Resolve. Failures come back as an ErrorCode, mostly built from errno by
 * LastError, so LastError has to run before another call can overwrite errno.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace korvane {

// The file system of Linux and other POSIX systems.
class PosixFileSystem : public FileSystem {
 public:
  // Only the part after the last slash is matched as a wildcard. A missing folder is a success
  // with nothing found; a listing that fails midway may already have passed entries to each.
  ErrorCode FindEach(const std::string& pattern, const FoundEach& each) override;
  ErrorCode Status(const std::string& path, EntryStatus& status) override;
  ErrorCode OpenSource(const std::string& path, std::unique_ptr<SourceFile>& file) override;
  ErrorCode CreateCopy(const std::string& target, const SourceFile& source,
                       std::unique_ptr<NewCopy>& copy) override;
  std::unique_ptr<FolderHold> HoldFolders() override;
  ErrorCode FlushCopies(const std::vector<NewCopy*>& copies) override;
  ErrorCode FlushFile(const std::string& path) override;
  ErrorCode FlushFolder(const std::string& folder) override;
  ErrorCode Rename(const std::string& from, const std::string& to) override;
  ErrorCode CopyLink(const std::string& from, const std::string& to) override;
  ErrorCode LinkTarget(const std::string& path, std::string& target) override;
  ErrorCode Remove(const std::string& path) override;
  ErrorCode RemoveEmptyFolder(const std::string& path) override;
  ErrorCode EntryExists(const std::string& path) override;
  ErrorCode CanChange(const std::string& folder) override;
  ErrorCode RulesOf(const std::string& path, EntryRules& rules) override;
  ErrorCode MakeFolder(const std::string& path) override;
  // Sets ignore to true before anything can fail, so an error leaves the answer at true.
  ErrorCode NamesIgnoreCase(const std::string& folder, bool& ignore) override;
  ErrorCode SetPermissions(const std::string& path, std::uint32_t permissions) override;
  ErrorCode SetOwner(const std::string& path, std::uint32_t owner, std::uint32_t group) override;
  // Does not wait: a folder locked elsewhere gives kLockHeld, with lock left empty.
  ErrorCode LockFolder(const std::string& folder, std::unique_ptr<FolderLock>& lock) override;
  void RemoveTemporaries(const std::string& folder) override;
  ErrorCode RealPath(const std::string& path, std::string& real) override;
  ErrorCode StateFolder(std::string& folder, bool make) override;
  ErrorCode OpenAppendFile(const std::string& path, bool create,
                           std::unique_ptr<AppendFile>& file) override;
  ErrorCode ReadSmallFile(const std::string& path, std::string& bytes) override;
  ErrorCode OpenStateFile(const std::string& path, std::unique_ptr<SourceFile>& file) override;
  // Returns 0 also when the number cannot be told.
  std::uint64_t FilesLeftToOpen() override;
};

// The error the last failed call of this thread left.
ErrorCode LastError();

}  // namespace korvane
