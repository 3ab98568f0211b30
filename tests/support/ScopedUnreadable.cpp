#include "tests/support/ScopedUnreadable.h"

#include <gtest/gtest.h>

#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace korvane::test {

ScopedUnreadable::ScopedUnreadable(std::string folder)
    : folder_(std::move(folder)), before_(fs::status(folder_).permissions()) {
  fs::permissions(folder_, fs::perms::none);
}

ScopedUnreadable::~ScopedUnreadable() {
  std::error_code error;
  fs::permissions(folder_, before_, error);
  if (error) ADD_FAILURE() << "cannot give back the permissions of " << folder_;
}

bool ScopedUnreadable::Refused() const {
  std::error_code error;
  fs::directory_iterator listing(folder_, error);
  return error == std::errc::permission_denied;
}

}  // namespace korvane::test
