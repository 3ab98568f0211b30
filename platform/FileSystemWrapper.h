/*
 * Forwards the virtual calls of FileSystem to a target held by reference, handing arguments,
 * results and error codes through unchanged. Move, MoveRewritten and Inspect have no forward here:
 * the base versions run on the wrapper itself, so the steps they take, such as OpenSource or
 * Rename, pass through whatever a derived class overrides. Calls the target makes on itself don't
 * come back through the wrapper.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace korvane {

// Passes every call to another file system, so that a file system that changes a few calls (a
// test double, a fault injector) overrides only those.
class FileSystemWrapper : public FileSystem {
 public:
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}
  FileSystem& Target() const { return target_; }

  ErrorCode FindEach(const std::string& pattern, const FoundEach& each) override {
    return target_.FindEach(pattern, each);
  }
  ErrorCode Status(const std::string& path, EntryStatus& status) override {
    return target_.Status(path, status);
  }
  ErrorCode OpenSource(const std::string& path, std::unique_ptr<SourceFile>& file) override {
    return target_.OpenSource(path, file);
  }
  ErrorCode CreateCopy(const std::string& target, const SourceFile& source,
                       std::unique_ptr<NewCopy>& copy) override {
    return target_.CreateCopy(target, source, copy);
  }
  std::unique_ptr<FolderHold> HoldFolders() override { return target_.HoldFolders(); }
  // The base version would flush each copy through its own Flush; forwarding keeps the target's
  // way of flushing a batch. The pointers go on as they are, so if a derived class's CreateCopy
  // hands out its own NewCopy objects, the target receives those here.
  ErrorCode FlushCopies(const std::vector<NewCopy*>& copies) override {
    return target_.FlushCopies(copies);
  }
  ErrorCode FlushFile(const std::string& path) override { return target_.FlushFile(path); }
  ErrorCode FlushFolder(const std::string& folder) override { return target_.FlushFolder(folder); }
  // The exact code matters to MoveBatch: kCrossVolume makes it copy the file instead, and
  // kFileExists makes it check whether the new name already holds this move.
  ErrorCode Rename(const std::string& from, const std::string& to) override {
    return target_.Rename(from, to);
  }
  ErrorCode CopyLink(const std::string& from, const std::string& to) override {
    return target_.CopyLink(from, to);
  }
  ErrorCode LinkTarget(const std::string& path, std::string& target) override {
    return target_.LinkTarget(path, target);
  }
  ErrorCode Remove(const std::string& path) override { return target_.Remove(path); }
  ErrorCode RemoveEmptyFolder(const std::string& path) override {
    return target_.RemoveEmptyFolder(path);
  }
  ErrorCode EntryExists(const std::string& path) override { return target_.EntryExists(path); }
  ErrorCode CanChange(const std::string& folder) override { return target_.CanChange(folder); }
  ErrorCode RulesOf(const std::string& path, EntryRules& rules) override {
    return target_.RulesOf(path, rules);
  }
  ErrorCode MakeFolder(const std::string& path) override { return target_.MakeFolder(path); }
  // HoldsTheMove sets ignore to true first and doesn't look at the returned code, so an override
  // that fails must leave ignore alone for an unknown folder to count as ignoring case.
  ErrorCode NamesIgnoreCase(const std::string& folder, bool& ignore) override {
    return target_.NamesIgnoreCase(folder, ignore);
  }
  ErrorCode SetPermissions(const std::string& path, std::uint32_t permissions) override {
    return target_.SetPermissions(path, permissions);
  }
  ErrorCode SetOwner(const std::string& path, std::uint32_t owner, std::uint32_t group) override {
    return target_.SetOwner(path, owner, group);
  }
  ErrorCode LockFolder(const std::string& folder, std::unique_ptr<FolderLock>& lock) override {
    return target_.LockFolder(folder, lock);
  }
  // The base version would try LockFolder on this object; this one asks the target, so overriding
  // LockFolder alone doesn't change the answer.
  ErrorCode LockHeld(const std::string& folder, bool& held) override {
    return target_.LockHeld(folder, held);
  }
  void RemoveTemporaries(const std::string& folder) override { target_.RemoveTemporaries(folder); }
  ErrorCode RealPath(const std::string& path, std::string& real) override {
    return target_.RealPath(path, real);
  }
  ErrorCode StateFolder(std::string& folder, bool make) override {
    return target_.StateFolder(folder, make);
  }
  ErrorCode OpenAppendFile(const std::string& path, bool create,
                           std::unique_ptr<AppendFile>& file) override {
    return target_.OpenAppendFile(path, create, file);
  }
  ErrorCode ReadSmallFile(const std::string& path, std::string& bytes) override {
    return target_.ReadSmallFile(path, bytes);
  }
  ErrorCode OpenStateFile(const std::string& path, std::unique_ptr<SourceFile>& file) override {
    return target_.OpenStateFile(path, file);
  }
  std::uint64_t FilesLeftToOpen() override { return target_.FilesLeftToOpen(); }

 private:
  // Not owned: the target must outlive the wrapper.
  FileSystem& target_;
};

}  // namespace korvane
