#include "platform/win32/Win32NewCopy.h"

#include "platform/TemporaryName.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Source.h"

namespace korvane {

Win32NewCopy::~Win32NewCopy() {
  file_.Close();
  if (!temporary_.empty()) RemoveFile(temporary_);
}

ErrorCode Win32NewCopy::CreateFor(const std::string& target) {
  target_ = WidePath(target);
  const std::size_t separator = target.find_last_of("\\/");
  const std::string folder =
      separator == std::string::npos ? std::string(".\\") : target.substr(0, separator + 1);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::wstring path = WidePath(folder + TemporaryName());
    // CREATE_NEW: an existing file is never reused. Shared with nobody until published.
    file_.Reset(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file_.IsOpen()) {
      temporary_ = path;
      return kSuccess;
    }
    const ErrorCode code = LastError();
    if (code != kFileExists) return code;
  }
  return kFileExists;
}

ErrorCode Win32NewCopy::Write(std::string_view bytes, bool) { return WriteAll(file_.Get(), bytes); }

ErrorCode Win32NewCopy::Finish(const SourceFile& source, const ContentRewrite* rewrite) {
  const auto* win32 = dynamic_cast<const Win32Source*>(&source);
  if (win32 == nullptr) return kInvalidData;
  // Zero times are left as they are: the system keeps the ones the writes gave.
  FILE_BASIC_INFO basic{};
  if (rewrite == nullptr) {
    basic = win32->Basic();
  } else {
    basic.FileAttributes =
        rewrite->LeavesReadOnly() ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    if (const std::optional<std::int64_t> modified = rewrite->LeavesModified())
      basic.LastWriteTime.QuadPart = *modified;
  }
  // The change time is the system's to set.
  basic.ChangeTime.QuadPart = 0;
  return SetFileInformationByHandle(file_.Get(), FileBasicInfo, &basic, sizeof basic) ? kSuccess
                                                                                      : LastError();
}

ErrorCode Win32NewCopy::Status(EntryStatus& status) {
  BY_HANDLE_FILE_INFORMATION information;
  return StatusOf(file_.Get(), status, information);
}

ErrorCode Win32NewCopy::Flush() { return FlushFileBuffers(file_.Get()) ? kSuccess : LastError(); }

ErrorCode Win32NewCopy::Publish() {
  file_.Close();
  // No MOVEFILE_REPLACE_EXISTING: a taken name is refused. Write-through: the name is on the disk
  // when the call returns, since a folder cannot be flushed here.
  if (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH)) return LastError();
  temporary_.clear();
  published_ = true;
  return kSuccess;
}

void Win32NewCopy::Unpublish() {
  if (published_) RemoveFile(target_);
  published_ = false;
}

}  // namespace korvane
