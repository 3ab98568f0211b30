/*
 * Passes file operations on to a target file system and makes chosen ones fail or throw, so that a
 * caller's error paths can be run. Faults are registered by operation and call number, or by
 * search pattern; Count numbers the calls and picks the fault that is due. The forwarding methods
 * ask Count first and reach the target only on success, so an injected failure changes nothing
 * there. FindEach differs: it searches first and reports the injected failure afterwards.
 */
#include "tests/support/FaultInjectingFileSystem.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string_view>

namespace korvane::test {

// n is compared with the running number of the operation's calls, not with the calls since this
// registration: with the count at 2, n = 3 hits the next call and n = 2 comes too late.
void FaultInjectingFileSystem::FailNth(Op op, int n, ErrorCode code) {
  faults_.push_back({op, n, code, false});
}

void FaultInjectingFileSystem::ThrowNth(Op op, int n) {
  // The code is only a filler, as Count looks at the throw flag before it would use the code.
  faults_.push_back({op, n, kSuccess, true});
}

void FaultInjectingFileSystem::FailFindOf(const std::string& pattern, ErrorCode code) {
  failingPatterns_.emplace_back(pattern, code);
}

// The number goes up before the faults are searched, so a call that fails or throws uses up its
// number too. With n = 2 the first call passes, the second fails and the third passes again,
// though the fault stays in the list. Of two faults for the same call, the one registered first
// decides.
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
  // Recorded before anything can fail, so the list also holds the searches that fail or throw.
  findPatterns_.push_back(pattern);
  // A search that fails or throws hands over what it finds first, as a listing cut short does:
  // the caller must drop it.
  const ErrorCode found =
      Target().FindEach(pattern, [&](std::string_view folder, std::string_view name, bool inexact) {
        // A listed name is reported as inexact even when the target found it exact; an inexact
        // mark from the target is never taken back.
        each(folder, name,
             inexact || std::find(inexactNames_.begin(), inexactNames_.end(), name) !=
                            inexactNames_.end());
      });
  // Counted only after the target has handed over its entries, so even an injected exception
  // reaches the caller after its callback has run.
  ErrorCode code = Count(Op::kFind);
  // A pattern fault hits each search with exactly this text, not just one. It overrides the code
  // from Count, and of several entries for a pattern the last one wins.
  for (const auto& [failing, failure] : failingPatterns_)
    if (failing == pattern) code = failure;
  // An injected failure hides the target's own result, which counts only when no fault was due.
  return code != kSuccess ? code : found;
}

ErrorCode FaultInjectingFileSystem::Rename(const std::string& from, const std::string& to) {
  // The condition relies on kSuccess converting to false. The other forwarding methods share this
  // form.
  if (ErrorCode code = Count(Op::kRename)) return code;
  return Target().Rename(from, to);
}

ErrorCode FaultInjectingFileSystem::CreateCopy(const std::string& target, const SourceFile& source,
                                               std::unique_ptr<NewCopy>& copy) {
  // On an injected failure copy stays as the caller passed it, as do the output arguments of the
  // methods below.
  if (ErrorCode code = Count(Op::kCreateCopy)) return code;
  return Target().CreateCopy(target, source, copy);
}

// A whole batch is one call: flushing three copies raises the count by 1, and an injected failure
// means that none of them was flushed.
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
  // An injected failure returns before any lock is taken, so there is none to release.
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

ErrorCode FaultInjectingFileSystem::Status(const std::string& path, EntryStatus& status) {
  if (ErrorCode code = Count(Op::kStatus)) return code;
  return Target().Status(path, status);
}

ErrorCode FaultInjectingFileSystem::FlushFile(const std::string& path) {
  if (ErrorCode code = Count(Op::kFlushFile)) return code;
  return Target().FlushFile(path);
}

ErrorCode FaultInjectingFileSystem::FlushFolder(const std::string& folder) {
  if (ErrorCode code = Count(Op::kFlushFolder)) return code;
  return Target().FlushFolder(folder);
}

ErrorCode FaultInjectingFileSystem::CopyLink(const std::string& from, const std::string& to) {
  if (ErrorCode code = Count(Op::kCopyLink)) return code;
  return Target().CopyLink(from, to);
}

ErrorCode FaultInjectingFileSystem::LinkTarget(const std::string& path, std::string& target) {
  if (ErrorCode code = Count(Op::kLinkTarget)) return code;
  return Target().LinkTarget(path, target);
}

ErrorCode FaultInjectingFileSystem::RemoveEmptyFolder(const std::string& path) {
  if (ErrorCode code = Count(Op::kRemoveEmptyFolder)) return code;
  return Target().RemoveEmptyFolder(path);
}

// The returned code is the whole answer here, so a caller can't tell an injected code from the
// target's own.
ErrorCode FaultInjectingFileSystem::EntryExists(const std::string& path) {
  if (ErrorCode code = Count(Op::kEntryExists)) return code;
  return Target().EntryExists(path);
}

ErrorCode FaultInjectingFileSystem::CanChange(const std::string& folder) {
  if (ErrorCode code = Count(Op::kCanChange)) return code;
  return Target().CanChange(folder);
}

ErrorCode FaultInjectingFileSystem::NamesIgnoreCase(const std::string& folder, bool& ignore) {
  if (ErrorCode code = Count(Op::kNamesIgnoreCase)) return code;
  return Target().NamesIgnoreCase(folder, ignore);
}

ErrorCode FaultInjectingFileSystem::SetPermissions(const std::string& path,
                                                   std::uint32_t permissions) {
  if (ErrorCode code = Count(Op::kSetPermissions)) return code;
  return Target().SetPermissions(path, permissions);
}

ErrorCode FaultInjectingFileSystem::LockHeld(const std::string& folder, bool& held) {
  if (ErrorCode code = Count(Op::kLockHeld)) return code;
  return Target().LockHeld(folder, held);
}

// Calls with and without make share one count, so a test that picks n has to number both kinds.
ErrorCode FaultInjectingFileSystem::StateFolder(std::string& folder, bool make) {
  if (ErrorCode code = Count(Op::kStateFolder)) return code;
  return Target().StateFolder(folder, make);
}

ErrorCode FaultInjectingFileSystem::OpenAppendFile(const std::string& path, bool create,
                                                   std::unique_ptr<AppendFile>& file) {
  if (ErrorCode code = Count(Op::kOpenAppendFile)) return code;
  return Target().OpenAppendFile(path, create, file);
}

ErrorCode FaultInjectingFileSystem::ReadSmallFile(const std::string& path, std::string& bytes) {
  if (ErrorCode code = Count(Op::kReadSmallFile)) return code;
  return Target().ReadSmallFile(path, bytes);
}

// Counted apart from OpenSource, though both hand out a SourceFile, so opening one kind doesn't
// shift the numbers of the other.
ErrorCode FaultInjectingFileSystem::OpenStateFile(const std::string& path,
                                                  std::unique_ptr<SourceFile>& file) {
  if (ErrorCode code = Count(Op::kOpenStateFile)) return code;
  return Target().OpenStateFile(path, file);
}

ErrorCode FaultInjectingFileSystem::RulesOf(const std::string& path, EntryRules& rules) {
  if (ErrorCode code = Count(Op::kRulesOf)) return code;
  return Target().RulesOf(path, rules);
}

ErrorCode FaultInjectingFileSystem::SetOwner(const std::string& path, std::uint32_t owner,
                                             std::uint32_t group) {
  if (ErrorCode code = Count(Op::kSetOwner)) return code;
  return Target().SetOwner(path, owner, group);
}

// The operation's value is the index into the table, so the names must stand in the order of the
// enumerators. kCount is not a valid argument: it would index one past the end.
const char* FaultInjectingFileSystem::Name(Op op) {
  static constexpr const char* kNames[] = {
      "Find",        "Rename",         "CreateCopy",      "FlushCopies",    "Remove",
      "MakeFolder",  "LockFolder",     "RealPath",        "OpenSource",     "Status",
      "FlushFile",   "FlushFolder",    "CopyLink",        "LinkTarget",     "RemoveEmptyFolder",
      "EntryExists", "CanChange",      "NamesIgnoreCase", "SetPermissions", "LockHeld",
      "StateFolder", "OpenAppendFile", "ReadSmallFile",   "OpenStateFile",  "RulesOf",
      "SetOwner"};
  // Catches a name missing or left over after a change to Op, but not two names in the wrong
  // order.
  static_assert(std::size(kNames) == static_cast<std::size_t>(Op::kCount));
  return kNames[static_cast<std::size_t>(op)];
}

}  // namespace korvane::test
