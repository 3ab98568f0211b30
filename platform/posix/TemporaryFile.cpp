#include "platform/posix/TemporaryFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace korvane {
namespace {

constexpr char kPrefix[] = ".";
constexpr char kSuffix[] = ".XXXXXX.tmp";
constexpr std::size_t kSuffixLength = 4;  // ".tmp", after the random part
// Leaves room for the prefix and suffix within the usual 255-byte limit of a name.
constexpr std::size_t kLongestStem = 200;

// The name's first bytes, cut at a character boundary so the name stays valid UTF-8.
std::string Stem(const std::string& name) {
  if (name.size() <= kLongestStem) return name;
  std::size_t end = kLongestStem;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

}  // namespace

TemporaryFile::~TemporaryFile() {
  fd_.Close();
  if (!path_.empty()) unlink(path_.c_str());
}

ErrorCode TemporaryFile::CreateBeside(const std::string& target) {
  std::size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string path = folder + kPrefix + Stem(name) + kSuffix;
  // mkostemps opens with O_EXCL: an existing file is never reused.
  int fd = mkostemps(path.data(), kSuffixLength, O_CLOEXEC);
  if (fd < 0) return errno;
  fd_.Reset(fd);
  path_ = path;
  return kSuccess;
}

}  // namespace korvane
