#include "platform/win32/Handle.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32NewCopy.h"
#include "platform/win32/Win32Source.h"

namespace korvane {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenExisting(const std::string& path, DWORD access, DWORD flags) {
  return CreateFileW(WidePath(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING, flags,
                     nullptr);
}

}  // namespace

ErrorCode Win32FileSystem::Status(const std::string& path, EntryStatus& status) {
  // Backup semantics: a folder opens too.
  const Handle handle(OpenExisting(path, FILE_READ_ATTRIBUTES,
                                   FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS));
  if (!handle.IsOpen()) return LastError();
  BY_HANDLE_FILE_INFORMATION information;
  return StatusOf(handle.Get(), status, information);
}

ErrorCode Win32FileSystem::OpenSource(const std::string& path, std::unique_ptr<SourceFile>& file) {
  std::unique_ptr<Win32Source> source;
  if (ErrorCode code = Win32Source::Open(path, source)) return code;
  file = std::move(source);
  return kSuccess;
}

ErrorCode Win32FileSystem::CreateCopy(const std::string& target, const SourceFile& /*source*/,
                                      std::unique_ptr<NewCopy>& copy) {
  auto created = std::make_unique<Win32NewCopy>();
  if (ErrorCode code = created->CreateFor(target)) return code;
  copy = std::move(created);
  return kSuccess;
}

ErrorCode Win32FileSystem::FlushFile(const std::string& path) {
  Handle file(OpenExisting(path, GENERIC_WRITE, FILE_FLAG_OPEN_REPARSE_POINT));
  if (file.IsOpen()) return FlushFileBuffers(file.Get()) ? kSuccess : LastError();
  // Only a handle that may write can flush: a read-only file is left as the system keeps it,
  // once it is known to be there.
  const ErrorCode code = LastError();
  if (code.Native() != ERROR_ACCESS_DENIED) return code;
  file.Reset(OpenExisting(path, GENERIC_READ, FILE_FLAG_OPEN_REPARSE_POINT));
  return file.IsOpen() ? kSuccess : LastError();
}

ErrorCode Win32FileSystem::FlushFolder(const std::string&) {
  // Windows cannot flush a folder's entries; every rename and publication here is made with
  // MOVEFILE_WRITE_THROUGH, which puts the name on the disk before the call returns.
  return kSuccess;
}

ErrorCode Win32FileSystem::Rename(const std::string& from, const std::string& to) {
  // No MOVEFILE_REPLACE_EXISTING: a taken name is refused. Without MOVEFILE_COPY_ALLOWED another
  // volume is ERROR_NOT_SAME_DEVICE, which is kCrossVolume.
  return MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_WRITE_THROUGH)
             ? kSuccess
             : LastError();
}

ErrorCode Win32FileSystem::CopyLink(const std::string&, const std::string&) {
  // Making a symbolic link takes a privilege most users lack: a link stays on its volume.
  return kCrossVolume;
}

ErrorCode Win32FileSystem::LinkTarget(const std::string&, std::string&) {
  // Reparse points are not read: a move never takes two of them for one link.
  return kIsLink;
}

ErrorCode Win32FileSystem::Remove(const std::string& path) { return RemoveFile(WidePath(path)); }

ErrorCode Win32FileSystem::RemoveEmptyFolder(const std::string& path) {
  return RemoveDirectoryW(WidePath(path).c_str()) ? kSuccess : LastError();
}

}  // namespace korvane
