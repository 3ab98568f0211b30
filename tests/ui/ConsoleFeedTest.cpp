/*
 * Feeds a growing log to one ConsoleFeed and compares what each call hands over with the expected
 * pieces.
 */
#include "ui/ConsoleFeed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

struct FeedCase {
  const char* name;
  std::vector<std::string> pieces;  // the log grows by each, then is fed
  std::vector<std::string> handed;  // what each feed hands the control
};

class ConsoleFeedTest : public testing::TestWithParam<FeedCase> {};

TEST_P(ConsoleFeedTest, HandsOnlyTheNewTailNeverSplittingALineEndOrACharacter) {
  ConsoleFeed feed;
  std::string log;
  std::vector<std::string> handed;
  for (const std::string& piece : GetParam().pieces) {
    log += piece;
    // Take gets the whole log each time, not the new piece, so the feed itself must remember how
    // far it got.
    handed.emplace_back(feed.Take(log));
  }
  EXPECT_EQ(handed, GetParam().handed);
}

// In CrWaitsForItsLf the log first ends in a lone "\r", so only "one" is handed; the next feed
// gives "\r\ntwo" and holds back the new "\r". Likewise "\xC3" waits for "\xBC".
INSTANTIATE_TEST_SUITE_P(
    Logs, ConsoleFeedTest,
    testing::Values(FeedCase{"WholeLines", {"Init ...\r\n", "OK\r\n"}, {"Init ...\r\n", "OK\r\n"}},
                    FeedCase{
                        "CrWaitsForItsLf", {"one\r", "\ntwo\r", "\n"}, {"one", "\r\ntwo", "\r\n"}},
                    FeedCase{"NothingNew", {"a\r\n", "", "b"}, {"a\r\n", "", "b"}},
                    FeedCase{"CharacterSplitAcrossPublishes",
                             {"d\xC3", "\xBC\xE6\x97", "\xA5 ok"},
                             {"d", "\xC3\xBC", "\xE6\x97\xA5 ok"}}),
    [](const testing::TestParamInfo<FeedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
