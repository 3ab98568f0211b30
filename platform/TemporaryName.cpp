/*
 * Makes random file names for temporaries and claim records, and recognises them later by form
 * alone. Both kinds share one generator and one check and differ only in suffix, so neither is
 * taken for the other.
 */
#include "platform/TemporaryName.h"

#include <random>

namespace korvane {
namespace {

constexpr std::string_view kPrefix = ".korvane-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::string_view kClaimRecordSuffix = ".claim";
constexpr std::size_t kRandomLength = 12;
constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string RandomName(std::string_view suffix) {
  // One generator per thread, seeded at its first use, needs no lock. Nothing here checks that a
  // name is free.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name(kPrefix);
  for (std::size_t i = 0; i < kRandomLength; ++i) name.push_back(kLetters[pick(generator)]);
  name.append(suffix);
  return name;
}

bool IsRandomName(std::string_view name, std::string_view suffix) {
  // The exact length, 9 + 12 + 4 = 25 for a temporary, comes first, so prefix and suffix cannot
  // overlap and the middle is exactly the random part.
  if (name.size() != kPrefix.size() + kRandomLength + suffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(suffix))
    return false;
  for (char c : name.substr(kPrefix.size(), kRandomLength))
    if (kLetters.find(c) == std::string_view::npos) return false;
  return true;
}

}  // namespace

std::string TemporaryName() { return RandomName(kTemporarySuffix); }

bool IsTemporaryName(std::string_view name) { return IsRandomName(name, kTemporarySuffix); }

std::string ClaimRecordName() { return RandomName(kClaimRecordSuffix); }

bool IsClaimRecordName(std::string_view name) { return IsRandomName(name, kClaimRecordSuffix); }

}  // namespace korvane
