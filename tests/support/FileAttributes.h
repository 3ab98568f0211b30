#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <string>

namespace korvane::test {

// An extended attribute's value, of any size a volume holds; empty when it has none.
inline std::string Attribute(const std::string& path, const char* name) {
  std::string value(70000, '\0');
  const ssize_t got = lgetxattr(path.c_str(), name, value.data(), value.size());
  return got < 0 ? std::string() : value.substr(0, static_cast<std::size_t>(got));
}

// What lstat says of an entry, which must be there.
inline struct stat Status(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

}  // namespace korvane::test
