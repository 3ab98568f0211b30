/*
 * Checks that a tag goes into a name, as "tv_ral_" for ral, in front of the last two characters,
 * with characters counted in UTF-8 and not in bytes.
 */
#include "engine/TagInsertion.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct TagCase {
  const char* name;
  const char* tag;
  const char* expected;
};

// GoogleTest finds this through the parameter's type, so it has to stay in the type's namespace.
void PrintTo(const TagCase& c, std::ostream* out) { *out << c.name << " with " << c.tag; }

class TagInsertionTest : public testing::TestWithParam<TagCase> {};

TEST_P(TagInsertionTest, InsertsBeforeTheLastTwoCharacters) {
  EXPECT_EQ(InsertTag(GetParam().name, GetParam().tag), GetParam().expected);
}

// "caf\xC3\xA9" is five bytes but four characters: the last two are f and é, three bytes, so the
// insert lands after "ca". A name of fewer than two characters gets it at the front.
INSTANTIATE_TEST_SUITE_P(
    Names, TagInsertionTest,
    testing::Values(TagCase{"bigmap01", "ral", "bigmaptv_ral_01"},
                    TagCase{"bigmap01", "sib", "bigmaptv_sib_01"},
                    TagCase{"ab", "ral", "tv_ral_ab"},  // the pair is the whole name
                    TagCase{"x", "ral", "tv_ral_x"}, TagCase{"", "ral", "tv_ral_"},
                    TagCase{"caf\xC3\xA9", "ral", "catv_ral_f\xC3\xA9"},               // é
                    TagCase{"\xC3\xBC", "sib", "tv_sib_\xC3\xBC"},                     // ü alone
                    TagCase{"ma\xE2\x82\xAC", "ral", "mtv_ral_a\xE2\x82\xAC"},         // €
                    TagCase{"xy\xF0\x9F\x98\x80", "ral", "xtv_ral_y\xF0\x9F\x98\x80"}  // 😀
                    ));

TEST(CountCharactersTest, CountsUtf8Characters) {
  EXPECT_EQ(CountCharacters(""), 0u);
  EXPECT_EQ(CountCharacters("ab"), 2u);
  EXPECT_EQ(CountCharacters("\xC3\xA9"), 1u);
  EXPECT_EQ(CountCharacters("a\xF0\x9F\x98\x80"), 2u);
  EXPECT_EQ(CountCharacters("\x80\x80"), 1u);  // stray continuation bytes make one character
}

}  // namespace
}  // namespace korvane
