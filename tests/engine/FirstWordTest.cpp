#include "engine/FirstWord.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(FirstWordLongTextTest, KeepsEveryByteOfALongText) {
  std::string rest;
  for (int i = 0; rest.size() < 5000; ++i) rest += " " + std::to_string(i) + "\r\n";
  EXPECT_EQ(RewriteFirstWord("bigmap01" + rest, "sib"), "bigmaptv_sib_01" + rest);
}

}  // namespace
}  // namespace korvane
