#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace korvane::test {

// Passes every call to a real file system, except the calls told to fail: those fail with the
// given code and leave the real file system untouched.
class FaultInjectingFileSystem : public FileSystem {
 public:
  enum class Op { kFind, kMove, kMakeFolder, kSetNormalAttributes, kReadAll, kReplaceContent };

  explicit FaultInjectingFileSystem(FileSystem& real) : real_(real) {}

  // The n-th call (1-based, counted since construction) of op fails with code; a failing Find
  // also gives an empty list.
  void FailNth(Op op, int n, ErrorCode code);
  // How many calls of op were made, failed ones included.
  int Calls(Op op) const { return calls_[Index(op)]; }

  ErrorCode Find(const std::string& pattern, std::vector<FoundFile>& found) override;
  ErrorCode Move(const std::string& from, const std::string& to) override;
  ErrorCode MakeFolder(const std::string& path) override;
  ErrorCode SetNormalAttributes(const std::string& path) override;
  ErrorCode ReadAll(const std::string& path, std::string& bytes) override;
  ErrorCode ReplaceContent(const std::string& path, const std::string& bytes) override;
  std::string ErrorText(ErrorCode code) override { return real_.ErrorText(code); }

 private:
  struct Fault {
    Op op;
    int n;
    ErrorCode code;
  };
  static constexpr std::size_t Index(Op op) { return static_cast<std::size_t>(op); }
  // Counts the call; the code it must fail with, or kSuccess to pass it on.
  ErrorCode Count(Op op);

  FileSystem& real_;
  std::array<int, 6> calls_{};
  std::vector<Fault> faults_;
};

}  // namespace korvane::test
