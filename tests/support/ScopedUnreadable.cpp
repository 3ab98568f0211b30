/*
 * Saves a folder's permissions, clears them, and restores them in the destructor.
 */
#include "tests/support/ScopedUnreadable.h"

#include <gtest/gtest.h>

#include <system_error>
#include <utility>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace korvane::test {

ScopedUnreadable::ScopedUnreadable(std::string folder)
    : folder_(std::move(folder)), before_(fs::status(PathOf(folder_)).permissions()) {
  fs::permissions(PathOf(folder_), fs::perms::none);
}

ScopedUnreadable::~ScopedUnreadable() {
  std::error_code error;
  // The overload with an error code does not throw, as a destructor must not; the failure is
  // reported to the test instead.
  fs::permissions(PathOf(folder_), before_, error);
  if (error) ADD_FAILURE() << "cannot give back the permissions of " << folder_;
}

bool ScopedUnreadable::Refused() const {
  // Only a permission error counts as refused; a folder that is gone gives false.
  std::error_code error;
  fs::directory_iterator listing(PathOf(folder_), error);
  return error == std::errc::permission_denied;
}

}  // namespace korvane::test
