#include "tests/support/FaultInjectingFileSystem.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace korvane::test {

void FaultInjectingFileSystem::FailNth(Op op, int n, ErrorCode code) {
  faults_.push_back({op, n, code, false});
}

void FaultInjectingFileSystem::ThrowNth(Op op, int n) {
  faults_.push_back({op, n, kSuccess, true});
}

void FaultInjectingFileSystem::FailFindOf(const std::string& pattern, ErrorCode code) {
  failingPatterns_.emplace_back(pattern, code);
}

ErrorCode FaultInjectingFileSystem::Count(Op op) {
  int call = ++calls_[Index(op)];
  for (const Fault& fault : faults_)
    if (fault.op == op && fault.n == call) {
      if (fault.throws) throw std::bad_alloc();
      return fault.code;
    }
  return kSuccess;
}

ErrorCode FaultInjectingFileSystem::FindEach(const std::string& pattern, const FoundEach& each) {
  findPatterns_.push_back(pattern);
  // A search that fails or throws hands over what it finds first, as a listing cut short does:
  // the caller must drop it.
  const ErrorCode found =
      Target().FindEach(pattern, [&](std::string_view folder, std::string_view name, bool inexact) {
        each(folder, name,
             inexact || std::find(inexactNames_.begin(), inexactNames_.end(), name) !=
                            inexactNames_.end());
      });
  ErrorCode code = Count(Op::kFind);
  for (const auto& [failing, failure] : failingPatterns_)
    if (failing == pattern) code = failure;
  return code != kSuccess ? code : found;
}

ErrorCode FaultInjectingFileSystem::Rename(const std::string& from, const std::string& to) {
  if (ErrorCode code = Count(Op::kRename)) return code;
  return Target().Rename(from, to);
}

ErrorCode FaultInjectingFileSystem::CreateCopy(const std::string& target, const SourceFile& source,
                                               std::unique_ptr<NewCopy>& copy) {
  if (ErrorCode code = Count(Op::kCreateCopy)) return code;
  return Target().CreateCopy(target, source, copy);
}

ErrorCode FaultInjectingFileSystem::FlushCopies(const std::vector<NewCopy*>& copies) {
  if (ErrorCode code = Count(Op::kFlushCopies)) return code;
  return Target().FlushCopies(copies);
}

ErrorCode FaultInjectingFileSystem::Remove(const std::string& path) {
  if (ErrorCode code = Count(Op::kRemove)) return code;
  return Target().Remove(path);
}

ErrorCode FaultInjectingFileSystem::MakeFolder(const std::string& path) {
  if (ErrorCode code = Count(Op::kMakeFolder)) return code;
  return Target().MakeFolder(path);
}

ErrorCode FaultInjectingFileSystem::LockFolder(const std::string& folder,
                                               std::unique_ptr<FolderLock>& lock) {
  if (ErrorCode code = Count(Op::kLockFolder)) return code;
  return Target().LockFolder(folder, lock);
}

ErrorCode FaultInjectingFileSystem::RealPath(const std::string& path, std::string& real) {
  if (ErrorCode code = Count(Op::kRealPath)) return code;
  return Target().RealPath(path, real);
}

ErrorCode FaultInjectingFileSystem::OpenSource(const std::string& path,
                                               std::unique_ptr<SourceFile>& file) {
  if (ErrorCode code = Count(Op::kOpenSource)) return code;
  return Target().OpenSource(path, file);
}

}  // namespace korvane::test
