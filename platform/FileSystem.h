#pragma once

#include <string>
#include <vector>

namespace korvane {

// The separator of every path the program builds.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// 0 for success, otherwise the system's own error code (errno on POSIX, GetLastError on Windows).
using ErrorCode = int;
inline constexpr ErrorCode kSuccess = 0;

// One entry found by a wildcard search.
struct FoundFile {
  std::string path;   // the search folder, made absolute, a separator and the entry's name
  std::string title;  // the entry's name without its last extension: "a.b.grec" gives "a.b"
};

// The engine's only door to the operating system. Paths are UTF-8 text.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Replaces found with every entry whose name matches the last component of the pattern ('*'
  // and '?' are the only wildcards, names compare ASCII case-insensitively), in directory order,
  // listed in full before the caller touches any of them. A folder that does not exist, a path
  // through a file and an empty last component are searches that found nothing: kSuccess with
  // an empty list. A folder that cannot be read gives its error code and an empty list, so that
  // it is never taken for an empty one.
  virtual ErrorCode Find(const std::string& pattern, std::vector<FoundFile>& found) = 0;

  // Moves a file or folder; never replaces an existing entry. A move to another volume copies
  // then deletes, and on failure leaves the source in place and no partial copy.
  virtual ErrorCode Move(const std::string& from, const std::string& to) = 0;

  // Creates one folder level.
  virtual ErrorCode MakeFolder(const std::string& path) = 0;

  // Clears the read-only state of a file (POSIX: adds owner write permission).
  virtual ErrorCode SetNormalAttributes(const std::string& path) = 0;

  // Reads the whole content of a regular file as bytes. Never follows a symbolic link.
  virtual ErrorCode ReadAll(const std::string& path, std::string& bytes) = 0;

  // Replaces a file's content atomically: the bytes go to a temporary file in the same folder,
  // which then takes the file's place, with the file's permissions. On failure the file is as it
  // was and no temporary file is left.
  virtual ErrorCode ReplaceContent(const std::string& path, const std::string& bytes) = 0;

  // The system's text for an error code, ending with "\r\n".
  virtual std::string ErrorText(ErrorCode code) = 0;
};

}  // namespace korvane
