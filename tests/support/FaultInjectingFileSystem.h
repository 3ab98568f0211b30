#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"

namespace korvane::test {

// Passes every call to a real file system, except the calls told to fail: those fail with the
// given code and leave the real file system untouched.
class FaultInjectingFileSystem : public FileSystem {
 public:
  enum class Op { kFind, kMove, kMoveRewritten, kMakeFolder, kLockFolder, kRealPath, kCount };

  explicit FaultInjectingFileSystem(FileSystem& real) : real_(real) {}

  // The n-th call (1-based, counted since construction) of op fails with code; a failing Find
  // also gives an empty list.
  void FailNth(Op op, int n, ErrorCode code);
  // The n-th call of op throws std::bad_alloc, as an allocation that fails inside it would.
  void ThrowNth(Op op, int n);
  // Every Find for exactly this pattern fails with code.
  void FailFindOf(const std::string& pattern, ErrorCode code);
  // How many calls of op were made, failed ones included.
  int Calls(Op op) const { return calls_[Index(op)]; }
  // The pattern of every Find, in order.
  const std::vector<std::string>& FindPatterns() const { return findPatterns_; }

  ErrorCode Find(const std::string& pattern, std::vector<FoundFile>& found) override;
  ErrorCode Move(const std::string& from, const std::string& to, MoveHook* hook = nullptr) override;
  RewrittenMove MoveRewritten(const std::string& from, const std::string& to,
                              ContentRewrite& rewrite, MoveHook* hook = nullptr) override;
  ErrorCode Inspect(const std::string& path, ContentRewrite& rewrite,
                    ContentRewrite::Verdict& verdict) override {
    return real_.Inspect(path, rewrite, verdict);
  }
  ErrorCode EntryExists(const std::string& path) override { return real_.EntryExists(path); }
  ErrorCode MakeFolder(const std::string& path) override;
  ErrorCode LockFolder(const std::string& folder, std::unique_ptr<FolderLock>& lock) override;
  void RemoveTemporaries(const std::string& folder) override { real_.RemoveTemporaries(folder); }
  ErrorCode RealPath(const std::string& path, std::string& real) override;
  ErrorCode StateFolder(std::string& folder) override { return real_.StateFolder(folder); }
  ErrorCode OpenAppendFile(const std::string& path, bool create,
                           std::unique_ptr<AppendFile>& file) override {
    return real_.OpenAppendFile(path, create, file);
  }
  ErrorCode ReadSmallFile(const std::string& path, std::string& bytes) override {
    return real_.ReadSmallFile(path, bytes);
  }
  std::string ErrorText(ErrorCode code) override { return real_.ErrorText(code); }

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

  FileSystem& real_;
  std::array<int, static_cast<std::size_t>(Op::kCount)> calls_{};
  std::vector<Fault> faults_;
  std::vector<std::string> findPatterns_;
  std::vector<std::pair<std::string, ErrorCode>> failingPatterns_;
};

}  // namespace korvane::test
