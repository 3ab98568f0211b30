#pragma once

#include <string>

#include "platform/FileSystem.h"
#include "platform/win32/Handle.h"

namespace korvane {

// A file being written for a target name, under a temporary name that only this program makes
// in the target's folder; it is deleted at the end of the object's life unless it was published.
class Win32NewCopy : public NewCopy {
 public:
  Win32NewCopy() = default;
  ~Win32NewCopy() override;
  Win32NewCopy(const Win32NewCopy&) = delete;
  Win32NewCopy& operator=(const Win32NewCopy&) = delete;

  // Creates the file, empty, in the target's folder.
  ErrorCode CreateFor(const std::string& target);

  ErrorCode Write(std::string_view bytes, bool mayBeZeros) override;
  ErrorCode Finish(const SourceFile& source, const ContentRewrite* rewrite) override;
  ErrorCode Status(EntryStatus& status) override;
  ErrorCode Flush() override;
  ErrorCode Publish() override;
  void Unpublish() override;

 private:
  Handle file_;
  std::wstring target_;
  std::wstring temporary_;  // empty once published
  bool published_ = false;
};

}  // namespace korvane
