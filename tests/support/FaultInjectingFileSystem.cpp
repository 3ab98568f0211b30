#include "tests/support/FaultInjectingFileSystem.h"

namespace korvane::test {

void FaultInjectingFileSystem::FailNth(Op op, int n, ErrorCode code) {
  faults_.push_back({op, n, code});
}

ErrorCode FaultInjectingFileSystem::Count(Op op) {
  int call = ++calls_[Index(op)];
  for (const Fault& fault : faults_)
    if (fault.op == op && fault.n == call) return fault.code;
  return kSuccess;
}

ErrorCode FaultInjectingFileSystem::Find(const std::string& pattern,
                                         std::vector<FoundFile>& found) {
  if (ErrorCode code = Count(Op::kFind)) {
    found.clear();
    return code;
  }
  return real_.Find(pattern, found);
}

ErrorCode FaultInjectingFileSystem::Move(const std::string& from, const std::string& to) {
  if (ErrorCode code = Count(Op::kMove)) return code;
  return real_.Move(from, to);
}

ErrorCode FaultInjectingFileSystem::MakeFolder(const std::string& path) {
  if (ErrorCode code = Count(Op::kMakeFolder)) return code;
  return real_.MakeFolder(path);
}

ErrorCode FaultInjectingFileSystem::SetNormalAttributes(const std::string& path) {
  if (ErrorCode code = Count(Op::kSetNormalAttributes)) return code;
  return real_.SetNormalAttributes(path);
}

ErrorCode FaultInjectingFileSystem::ReadAll(const std::string& path, std::string& bytes) {
  if (ErrorCode code = Count(Op::kReadAll)) return code;
  return real_.ReadAll(path, bytes);
}

ErrorCode FaultInjectingFileSystem::ReplaceContent(const std::string& path,
                                                   const std::string& bytes) {
  if (ErrorCode code = Count(Op::kReplaceContent)) return code;
  return real_.ReplaceContent(path, bytes);
}

}  // namespace korvane::test
