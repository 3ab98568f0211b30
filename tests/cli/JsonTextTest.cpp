#include <gtest/gtest.h>

#include <string>

#include "cli/JsonText.h"
#include "tests/cli/JsonLine.h"

namespace korvane::test {
namespace {

struct JsonCase {
  const char* name;
  std::string text;
  std::string json;
};

void PrintTo(const JsonCase& json, std::ostream* out) { *out << json.name; }

class JsonStringTest : public testing::TestWithParam<JsonCase> {};

// Each text is written as valid UTF-8 and read back byte for byte.
TEST_P(JsonStringTest, IsValidUtf8AndGivesTheBytesBack) {
  const std::string json = cli::JsonString(GetParam().text);
  EXPECT_EQ(json, GetParam().json);
  const auto object = ParseJsonLine("{\"text\":" + json + "}");
  ASSERT_TRUE(object.has_value()) << json;
  EXPECT_EQ(object->at("text"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonStringTest,
    testing::Values(
        JsonCase{"Escapes", "a\"b\\c\n\x01\x7f", "\"a\\\"b\\\\c\\n\\u0001\\u007f\""},
        // C1 controls, which a terminal would obey; the first character after them passes.
        JsonCase{"C1Controls", "\xc2\x80\xc2\x85\xc2\x9f\xc2\xa0",
                 "\"\\u0080\\u0085\\u009f\xc2\xa0\""},
        JsonCase{"Utf8", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x91\xbb",
                 "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x91\xbb\""},
        JsonCase{"StrayBytes", "bad\xff\xfe.grec", "\"bad\\udbff\\udfff\\udbff\\udffe.grec\""},
        JsonCase{"CutCharacter", "caf\xc3", "\"caf\\udbff\\udfc3\""},
        JsonCase{"Overlong", "\xc0\xaf", "\"\\udbff\\udfc0\\udbff\\udfaf\""},
        JsonCase{"Surrogate", "\xed\xa0\x80", "\"\\udbff\\udfed\\udbff\\udfa0\\udbff\\udf80\""},
        JsonCase{"PastTheLast", "\xf4\x90\x80\x80",
                 "\"\\udbff\\udff4\\udbff\\udf90\\udbff\\udf80\\udbff\\udf80\""},
        // The characters that stand for bytes are themselves written as bytes; the one before
        // them passes.
        JsonCase{"TheEscapesOwnCharacters", "\xf4\x8f\xbe\x80\xf4\x8f\xbd\xbf",
                 "\"\\udbff\\udff4\\udbff\\udf8f\\udbff\\udfbe\\udbff\\udf80\xf4\x8f\xbd\xbf\""}),
    [](const testing::TestParamInfo<JsonCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane::test
