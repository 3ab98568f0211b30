#include "platform/TemporaryName.h"

#include <random>

namespace korvane {
namespace {

constexpr std::string_view kPrefix = ".korvane-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomLength = 12;
constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

}  // namespace

std::string TemporaryName() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name(kPrefix);
  for (std::size_t i = 0; i < kRandomLength; ++i) name.push_back(kLetters[pick(generator)]);
  name.append(kSuffix);
  return name;
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() != kPrefix.size() + kRandomLength + kSuffix.size() ||
      !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
    return false;
  for (char c : name.substr(kPrefix.size(), kRandomLength))
    if (kLetters.find(c) == std::string_view::npos) return false;
  return true;
}

}  // namespace korvane
