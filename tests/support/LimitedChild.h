#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace korvane::test {

// Runs body in a forked child process, after setting a resource limit (RLIMIT_...) there, and
// gives back what went wrong in it: body's own account (empty when nothing did), the limit that
// could not be set, or how the child ended when it did not end normally.
std::string InLimitedChild(int resource, std::uint64_t soft, std::uint64_t hard,
                           const std::function<std::string()>& body);

}  // namespace korvane::test
