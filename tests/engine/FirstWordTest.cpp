#include "engine/FirstWord.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/TagInsertion.h"

namespace korvane {
namespace {

using namespace std::string_literals;

struct RewriteCase {
  const char* what;
  std::string before;
  std::optional<std::string> after;  // nothing: the text has no first word to tag
};

void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.what; }

class FirstWordTest : public testing::TestWithParam<RewriteCase> {};

TEST_P(FirstWordTest, RewritesOnlyTheFirstWordInTextMode) {
  EXPECT_EQ(RewriteFirstWord(GetParam().before, "ral"), GetParam().after) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FirstWordTest,
    testing::Values(
        RewriteCase{"worked example", "bigmap01 2 17\r\n", "bigmaptv_ral_01 2 17\r\n"},
        RewriteCase{"bare LF becomes CR LF", "bigmap01 2\n17\n", "bigmaptv_ral_01 2\r\n17\r\n"},
        RewriteCase{"mixed line ends", "w1 a\r\nb\nc\r\n", "tv_ral_w1 a\r\nb\r\nc\r\n"},
        RewriteCase{"lone CR kept", "bigmap01 a\rb\r\r\n", "bigmaptv_ral_01 a\rb\r\r\n"},
        RewriteCase{"two-character word", "ab 1 2\r\n", "tv_ral_ab 1 2\r\n"},
        RewriteCase{"tab before the first space", "big\tmap01 2\r\n", "big\tmaptv_ral_01 2\r\n"},
        RewriteCase{"word runs across a line end", "big\r\nmap01 2\r\n",
                    "big\r\nmaptv_ral_01 2\r\n"},
        RewriteCase{"line end among the last two characters", "ab\r\n x", "atv_ral_b\r\n x"},
        RewriteCase{"single space as remainder", "bigmap01 ", "bigmaptv_ral_01 "},
        RewriteCase{"multi-byte last character", "caf\xC3\xA9 1\r\n", "catv_ral_f\xC3\xA9 1\r\n"},
        RewriteCase{"NUL and Ctrl-Z after the space kept", "map01 a\0b\x1A\r\nc\x1A"s,
                    "maptv_ral_01 a\0b\x1A\r\nc\x1A"s},
        RewriteCase{"only the first space counts", "ab  cd ef", "tv_ral_ab  cd ef"},
        RewriteCase{"no space", "bigmap01\r\n2\r\n", std::nullopt},
        RewriteCase{"empty", "", std::nullopt},
        RewriteCase{"starts with a space", " bigmap01 2", std::nullopt},
        RewriteCase{"one-character word", "b 2 17", std::nullopt},
        RewriteCase{"one multi-byte character", "\xC3\xA9 2", std::nullopt},
        RewriteCase{"CR LF alone is one character", "\r\n 2", std::nullopt},
        RewriteCase{"NUL inside the first word", "big\0map 2"s, std::nullopt},
        RewriteCase{"Ctrl-Z inside the first word", "big\x1Amap 2", std::nullopt}));

// The rewrite as it reads most plainly, on a whole text: decode text mode, insert the tag, encode.
std::optional<std::string> PlainRewrite(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
  const std::size_t space = text.find(' ');
  if (space == std::string::npos) return std::nullopt;
  const std::string word = text.substr(0, space);
  if (CountCharacters(word) < 2 || word.find_first_of("\0\x1A"s) != std::string::npos)
    return std::nullopt;
  std::string out;
  for (char c : InsertTag(word, "ral") + text.substr(space)) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The file system hands the rewrite a file in chunks of its own choosing, and may start the
// content over: whatever the cut, the bytes are those of the whole text rewritten at once.
TEST(FirstWordStreamTest, GivesTheSameBytesWhereverTheChunksEnd) {
  const std::string alphabet = "ab \r\n\xC3\xA9\x80\0\x1A\t"s;
  std::mt19937 random(20261216);
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 14);
    for (int i = 0; i < length; ++i) bytes += alphabet[random() % alphabet.size()];
    const std::optional<std::string> expected = PlainRewrite(bytes);
    const std::size_t chunk = 1 + random() % 4;

    FirstWordRewrite rewrite("ral");
    ContentRewrite::Verdict verdict = ContentRewrite::Verdict::kNeedMore;
    for (std::size_t at = 0; verdict == ContentRewrite::Verdict::kNeedMore; at += chunk) {
      const std::string_view part =
          std::string_view(bytes).substr(std::min(at, bytes.size()), chunk);
      verdict = rewrite.Examine(part, at + chunk >= bytes.size());
    }
    ASSERT_EQ(verdict == ContentRewrite::Verdict::kRewrite, expected.has_value()) << bytes;
    if (!expected) continue;
    for (int pass = 0; pass < 2; ++pass) {
      std::string out;
      for (std::size_t at = 0; at < bytes.size(); at += chunk)
        rewrite.Rewrite(at, std::string_view(bytes).substr(at, chunk), out);
      ASSERT_EQ(out, *expected) << bytes << " in chunks of " << chunk;
    }
  }
}

TEST(FirstWordLongTextTest, KeepsEveryByteOfALongText) {
  std::string rest;
  // Appended piece by piece: GCC 12 wrongly warns (-Wrestrict) about a literal + a string.
  for (int i = 0; rest.size() < 5000; ++i)
    rest.append(" ").append(std::to_string(i)).append("\r\n");
  EXPECT_EQ(RewriteFirstWord(std::string("bigmap01").append(rest), "sib"),
            std::string("bigmaptv_sib_01").append(rest));
}

// A word too long to show whole is shown with its end, where the tag goes, even when its last
// two characters are longer than that end (stray continuation bytes make one character).
TEST(ShownWordsTest, ALongWordShowsTheTag) {
  for (const std::string& word :
       {std::string(1000, 'a') + "01", std::string(1000, 'a') + "b" + std::string(100, '\xBA')}) {
    FirstWordRewrite rewrite("ral");
    ASSERT_EQ(rewrite.Examine(word + " x\r\n", true), ContentRewrite::Verdict::kRewrite);
    std::string before, after;
    ShownWords(rewrite, before, after);
    EXPECT_LT(before.size(), word.size());
    EXPECT_EQ(before.find("tv_ral_"), std::string::npos) << before;
    EXPECT_NE(after.find("tv_ral_"), std::string::npos) << after;
  }
}

}  // namespace
}  // namespace korvane
