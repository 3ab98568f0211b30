/*
 * Creates and removes uniquely named test folders and reads, writes and lists files in them. Paths
 * travel as UTF-8 strings and pass through PathOf just before each file system call, then back
 * through Utf8, so long or non-ASCII names work the same in every helper.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/FileSystem.h"

namespace fs = std::filesystem;

namespace korvane::test {

namespace {
// A name no other test picks: twelve random letters.
std::string FreshName() {
  // Seeded once for the process, so successive calls continue one sequence.
  static std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string name = "korvane-test-";
  for (int i = 0; i < 12; ++i) name.push_back(static_cast<char>(letter(generator)));
  return name;
}
}  // namespace

fs::path PathOf(const std::string& utf8) {
  fs::path path(std::u8string(utf8.begin(), utf8.end()));
#ifdef _WIN32
  // Past 260 characters Windows takes only the "\\?\" form, which has no limit.
  constexpr std::size_t kShortPathLimit = 248;
  // The length is in UTF-8 bytes, never fewer than the UTF-16 units Windows counts, so the switch
  // cannot come late. The path is normalized first because the system takes the prefixed form
  // literally, without resolving '/' or "..". One that begins with a backslash is left as it is.
  if (utf8.size() >= kShortPathLimit && path.is_absolute() && !utf8.starts_with("\\"))
    path = fs::path(L"\\\\?\\" + path.lexically_normal().wstring());
#endif
  return path;
}

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

TempDir::TempDir() : TempDir(Utf8(fs::temp_directory_path())) {}

TempDir::TempDir(const std::string& parent) {
  // A taken name only costs another attempt, while a real error, such as a missing parent, throws
  // from create_directory at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = PathOf(parent) / FreshName();
    // create_directory is false when the folder was there already.
    if (fs::create_directory(candidate)) {
      path_ = Utf8(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder in " + parent);
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(PathOf(path_), ignored);
}

std::string TempDir::operator/(const std::string& relative) const {
  std::string path = path_ + kSeparator + relative;
  // Starts at the end of path_, so the folder's own part is left unchanged.
  std::replace(path.begin() + static_cast<std::ptrdiff_t>(path_.size()), path.end(), '/',
               kSeparator);
  return path;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  fs::create_directories(PathOf(path).parent_path());
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ListNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(PathOf(folder), error))
    names.push_back(Utf8(entry.path().filename()));
  // Directory order is unspecified; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace korvane::test
