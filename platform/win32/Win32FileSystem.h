/*
 * Declares the Windows implementation of FileSystem and the helpers its source files share. The
 * class has no fields, so what outlives a call is held by the objects it hands out: sources,
 * copies and locks. A copy is written under a temporary name and takes its target name only when
 * published.
 */
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace korvane {

// The file system of Windows, through the wide-character calls.
class Win32FileSystem : public FileSystem {
 public:
  ErrorCode FindEach(const std::string& pattern, const FoundEach& each) override;
  ErrorCode Status(const std::string& path, EntryStatus& status) override;
  ErrorCode OpenSource(const std::string& path, std::unique_ptr<SourceFile>& file) override;
  // The source is not used here; its times and attributes reach the copy in NewCopy::Finish.
  ErrorCode CreateCopy(const std::string& target, const SourceFile& source,
                       std::unique_ptr<NewCopy>& copy) override;
  // A read-only file cannot be opened for writing, so it is only checked to exist and then counts
  // as success.
  ErrorCode FlushFile(const std::string& path) override;
  ErrorCode FlushFolder(const std::string& folder) override;
  ErrorCode Rename(const std::string& from, const std::string& to) override;
  ErrorCode CopyLink(const std::string& from, const std::string& to) override;
  // Answers kIsLink for every path and leaves target untouched.
  ErrorCode LinkTarget(const std::string& path, std::string& target) override;
  ErrorCode Remove(const std::string& path) override;
  ErrorCode RemoveEmptyFolder(const std::string& path) override;
  ErrorCode EntryExists(const std::string& path) override;
  ErrorCode CanChange(const std::string& folder) override;
  // Sets only readOnlyVolume; the other rules stay as the caller passed them.
  ErrorCode RulesOf(const std::string& path, EntryRules& rules) override;
  ErrorCode MakeFolder(const std::string& path) override;
  ErrorCode NamesIgnoreCase(const std::string& folder, bool& ignore) override;
  ErrorCode SetPermissions(const std::string& path, std::uint32_t permissions) override;
  ErrorCode SetOwner(const std::string& path, std::uint32_t owner, std::uint32_t group) override;
  // The lock lasts as long as the object handed back, and is null after a failure; a lock file
  // already open elsewhere gives kLockHeld.
  ErrorCode LockFolder(const std::string& folder, std::unique_ptr<FolderLock>& lock) override;
  ErrorCode LockHeld(const std::string& folder, bool& held) override;
  // Names are gathered first and deleted after the listing ends; failures are ignored.
  void RemoveTemporaries(const std::string& folder) override;
  // Links are followed, and the extended prefix is taken off: "\\?\UNC\server\share" becomes
  // "\\server\share".
  ErrorCode RealPath(const std::string& path, std::string& real) override;
  ErrorCode StateFolder(std::string& folder, bool make) override;
  ErrorCode OpenAppendFile(const std::string& path, bool create,
                           std::unique_ptr<AppendFile>& file) override;
  ErrorCode ReadSmallFile(const std::string& path, std::string& bytes) override;
  ErrorCode OpenStateFile(const std::string& path, std::unique_ptr<SourceFile>& file) override;
  std::uint64_t FilesLeftToOpen() override;
};

// The code of the last failed call, with "already exists" in one word: the port's kFileExists.
ErrorCode LastError();

// Writes every byte at the file's position.
ErrorCode WriteAll(HANDLE file, std::string_view bytes);

// Deletes a file, read-only or not; one that cannot be deleted keeps its attributes.
ErrorCode RemoveFile(const std::wstring& path);

}  // namespace korvane
