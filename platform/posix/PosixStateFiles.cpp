/*
 * Finds or makes the program's state folder and opens state files by path, either for appending or
 * for reading. An append file owns its descriptor and reports failures as codes, while reads go
 * through PosixSource and so take only regular files. The functions that hand back a file set the
 * caller's pointer only after the open has succeeded.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ContentStream.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixSource.h"

namespace korvane {
namespace {

class PosixAppendFile : public AppendFile {
 public:
  explicit PosixAppendFile(int fd) : fd_(fd) {}

  ErrorCode Append(std::string_view bytes) override {
    const char* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
      // One call may take only part: of 10 bytes with 4 written, the next round sends the last 6.
      // A failure midway leaves the bytes already written in the file.
      const ssize_t written = write(fd_.Get(), data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        return LastError();
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return kSuccess;
  }
  ErrorCode Flush() override { return korvane::Flush(fd_.Get()); }
  // O_APPEND in OpenAppendFile makes the next Append land at the new end, with no seek needed.
  ErrorCode CutBack(std::uint64_t size) override {
    while (ftruncate(fd_.Get(), static_cast<off_t>(size)) != 0)
      if (errno != EINTR) return LastError();
    return kSuccess;
  }

 private:
  FileDescriptor fd_;
};

// Makes every missing level of an absolute folder, private to the user.
ErrorCode MakeFolders(const std::string& folder) {
  // Starts past the root slash: "/a/b" makes "/a", then "/a/b", where no slash is left and substr
  // takes the whole path.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string level = folder.substr(0, slash);
    if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return LastError();
    if (slash == std::string::npos) return kSuccess;
  }
}

}  // namespace

ErrorCode PosixFileSystem::StateFolder(std::string& folder, bool make) {
  // The XDG base directories: a relative XDG_STATE_HOME is to be ignored.
  const char* state = getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') {
    folder = state;
  } else {
    // Without a home it is still named, for the message that reports it.
    const char* home = getenv("HOME");
    folder = home != nullptr && home[0] == '/' ? home : "~";
    folder += "/.local/state";
  }
  folder += "/Korvane";
  // Only the "~" fallback gets here without a leading slash, with folder already filled in for the
  // caller.
  if (folder[0] != '/') return kNotFound;
  return make ? MakeFolders(folder) : EntryExists(folder);
}

ErrorCode PosixFileSystem::OpenAppendFile(const std::string& path, bool create,
                                          std::unique_ptr<AppendFile>& file) {
  const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0);
  const int fd = OpenRetried([&] { return open(path.c_str(), flags, 0600); });
  if (fd < 0) return LastError();
  file = std::make_unique<PosixAppendFile>(fd);
  // A new file's name must survive a power cut as its content will.
  const std::size_t slash = path.rfind('/');
  // The slash stays in the folder's name, so "/x" flushes "/" and not an empty path.
  return create ? FlushFolder(slash == std::string::npos ? "." : path.substr(0, slash + 1))
                : kSuccess;
}

ErrorCode PosixFileSystem::ReadSmallFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::unique_ptr<SourceFile> source;
  if (ErrorCode code = OpenStateFile(path, source)) return code;
  return ReadWhole(*source, bytes);
}

ErrorCode PosixFileSystem::OpenStateFile(const std::string& path,
                                         std::unique_ptr<SourceFile>& file) {
  std::unique_ptr<PosixSource> source;
  if (ErrorCode code = PosixSource::Open(path, source)) return code;
  file = std::move(source);
  return kSuccess;
}

}  // namespace korvane
