#include "platform/posix/TemporaryFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>

namespace korvane {
namespace {

// Leaves room for the dots and the random part within the usual 255-byte limit of a name.
constexpr std::size_t kLongestStem = 200;
constexpr int kAttempts = 100;

// The name's first bytes, cut at a character boundary so the name stays valid UTF-8.
std::string Stem(const std::string& name) {
  if (name.size() <= kLongestStem) return name;
  std::size_t end = kLongestStem;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

std::string RandomPart() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string part(6, ' ');
  for (char& c : part) c = kLetters[pick(generator)];
  return part;
}

// The process's umask, read once without changing it; all bits when it cannot be read, so the
// permissions are then always set explicitly.
mode_t CreationMask() {
  static const mode_t mask = [] {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
      if (key == "Umask:") {
        unsigned value = 0;
        if (status >> std::oct >> value) return static_cast<mode_t>(value);
        break;
      }
    }
    return static_cast<mode_t>(07777);
  }();
  return mask;
}

}  // namespace

TemporaryFile::~TemporaryFile() {
  fd_.Close();
  if (!path_.empty()) unlink(path_.c_str());
}

ErrorCode TemporaryFile::CreateBeside(const std::string& target, mode_t permissions) {
  std::size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string stem = "." + Stem(slash == std::string::npos ? target : target.substr(slash + 1));
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string path = folder + stem + "." + RandomPart() + ".tmp";
    // O_EXCL: an existing file is never reused.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions & 0777);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    fd_.Reset(fd);
    path_ = path;
    permissions_ = permissions;
    return kSuccess;
  }
  return EEXIST;
}

ErrorCode TemporaryFile::ApplyPermissions() {
  // Only the umask or bits beyond 0777 can have made the new file differ: a change of mode is
  // saved where neither could.
  if ((permissions_ & ~0777) == 0 && (permissions_ & CreationMask()) == 0) return kSuccess;
  return fchmod(fd_.Get(), permissions_) == 0 ? kSuccess : errno;
}

}  // namespace korvane
