/*
 * Gives the tests a rewrite with an easily foretold result: Examine gathers the first characters
 * until it can decide, and Rewrite upper-cases each chunk on its own.
 */
#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace korvane::test {

// Upper-cases a content, unless it starts with "keep".
class UpperCase : public ContentRewrite {
 public:
  Verdict Examine(std::string_view chunk, bool atEnd) override {
    seen_.append(chunk.substr(0, 4));
    // Chunks "ke" and "ep it" together still give "keep"; a content that ends before four
    // characters is rewritten.
    if (seen_.size() < 4 && !atEnd) return Verdict::kNeedMore;
    return seen_.starts_with("keep") ? Verdict::kKeep : Verdict::kRewrite;
  }
  void Rewrite(std::uint64_t, std::string_view chunk, std::string& out) override {
    for (char c : chunk)
      out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }

 private:
  std::string seen_;
};

}  // namespace korvane::test
