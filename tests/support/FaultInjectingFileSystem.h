#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystemWrapper.h"

namespace korvane::test {

// Passes every call to a real file system, except the calls told to fail: those fail with the
// given code and leave the real file system untouched.
class FaultInjectingFileSystem : public FileSystemWrapper {
 public:
  enum class Op {
    kFind,
    kRename,
    kCreateCopy,
    kFlushCopies,
    kRemove,
    kMakeFolder,
    kLockFolder,
    kRealPath,
    kOpenSource,
    kStatus,
    kFlushFile,
    kFlushFolder,
    kCopyLink,
    kLinkTarget,
    kRemoveEmptyFolder,
    kEntryExists,
    kCanChange,
    kNamesIgnoreCase,
    kSetPermissions,
    kLockHeld,
    kStateFolder,
    kOpenAppendFile,
    kReadSmallFile,
    kOpenStateFile,
    kRulesOf,
    kSetOwner,
    kCount
  };
  // Each call of the port that can fail, by name, in the order of Op.
  static const char* Name(Op op);

  explicit FaultInjectingFileSystem(FileSystem& real) : FileSystemWrapper(real) {}

  // The n-th call (1-based, counted since construction) of op fails with code; a search that
  // fails (or throws) first hands over every entry it finds, as a listing cut short may.
  void FailNth(Op op, int n, ErrorCode code);
  // The n-th call of op throws std::bad_alloc, as an allocation that fails inside it would.
  void ThrowNth(Op op, int n);
  // Every search for exactly this pattern fails with code, after handing over its entries.
  void FailFindOf(const std::string& pattern, ErrorCode code);
  // Every entry of that name is handed over by searches as inexact, as a system hands over a name
  // that has no exact UTF-8 form.
  void HandOverInexact(const std::string& name) { inexactNames_.push_back(name); }
  // How many calls of op were made, failed ones included.
  int Calls(Op op) const { return calls_[Index(op)]; }
  // The pattern of every search, in order.
  const std::vector<std::string>& FindPatterns() const { return findPatterns_; }

  ErrorCode FindEach(const std::string& pattern, const FoundEach& each) override;
  ErrorCode Rename(const std::string& from, const std::string& to) override;
  ErrorCode CreateCopy(const std::string& target, const SourceFile& source,
                       std::unique_ptr<NewCopy>& copy) override;
  ErrorCode FlushCopies(const std::vector<NewCopy*>& copies) override;
  ErrorCode Remove(const std::string& path) override;
  ErrorCode MakeFolder(const std::string& path) override;
  ErrorCode LockFolder(const std::string& folder, std::unique_ptr<FolderLock>& lock) override;
  ErrorCode RealPath(const std::string& path, std::string& real) override;
  ErrorCode OpenSource(const std::string& path, std::unique_ptr<SourceFile>& file) override;
  ErrorCode Status(const std::string& path, EntryStatus& status) override;
  ErrorCode FlushFile(const std::string& path) override;
  ErrorCode FlushFolder(const std::string& folder) override;
  ErrorCode CopyLink(const std::string& from, const std::string& to) override;
  ErrorCode LinkTarget(const std::string& path, std::string& target) override;
  ErrorCode RemoveEmptyFolder(const std::string& path) override;
  ErrorCode EntryExists(const std::string& path) override;
  ErrorCode CanChange(const std::string& folder) override;
  ErrorCode NamesIgnoreCase(const std::string& folder, bool& ignore) override;
  ErrorCode SetPermissions(const std::string& path, std::uint32_t permissions) override;
  ErrorCode LockHeld(const std::string& folder, bool& held) override;
  ErrorCode StateFolder(std::string& folder, bool make) override;
  ErrorCode OpenAppendFile(const std::string& path, bool create,
                           std::unique_ptr<AppendFile>& file) override;
  ErrorCode ReadSmallFile(const std::string& path, std::string& bytes) override;
  ErrorCode OpenStateFile(const std::string& path, std::unique_ptr<SourceFile>& file) override;
  ErrorCode RulesOf(const std::string& path, EntryRules& rules) override;
  ErrorCode SetOwner(const std::string& path, std::uint32_t owner, std::uint32_t group) override;

 private:
  struct Fault {
    Op op;
    int n;
    ErrorCode code;
    bool throws;
  };
  static constexpr std::size_t Index(Op op) { return static_cast<std::size_t>(op); }
  // Counts the call; the code it must fail with, or kSuccess to pass it on. Throws when told to.
  ErrorCode Count(Op op);

  std::array<int, static_cast<std::size_t>(Op::kCount)> calls_{};
  std::vector<Fault> faults_;
  std::vector<std::string> findPatterns_;
  std::vector<std::pair<std::string, ErrorCode>> failingPatterns_;
  std::vector<std::string> inexactNames_;
};

}  // namespace korvane::test
