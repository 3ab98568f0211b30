#include "engine/LineEnds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// A journal's line-end field, and the line ends it gives in order ('L' bare, 'C' CR LF).
struct WalkCase {
  const char* text;
  const char* ends;
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class LineEndsWalk : public testing::TestWithParam<WalkCase> {};

// What a cursor gives: the line ends in order, then none bare.
std::string Walk(const LineEnds& ends, std::size_t count) {
  std::string walked;
  LineEnds::Cursor cursor(ends);
  for (std::size_t at = 0; at < count + 3; ++at) walked += cursor.NextBare() ? 'L' : 'C';
  return walked;
}

TEST_P(LineEndsWalk, GivesTheRecordedLineEndsInOrder) {
  const std::optional<LineEnds> read = LineEnds::FromText(GetParam().text);
  ASSERT_TRUE(read.has_value());
  const std::string ends = GetParam().ends;
  EXPECT_EQ(Walk(*read, ends.size()), ends + "CCC");

  // As a run records them, written and read back.
  LineEnds recorded;
  for (const char end : ends) recorded.Add(end == 'L');
  const std::optional<LineEnds> again = LineEnds::FromText(recorded.Text());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(Walk(*again, ends.size()), ends + "CCC");
}

// Empty runs other than the first are never written by a run, only by hand.
INSTANTIATE_TEST_SUITE_P(Fields, LineEndsWalk,
                         testing::Values(WalkCase{"", ""}, WalkCase{"3", "LLL"},
                                         WalkCase{"0,2", "CC"}, WalkCase{"1,1,1,1,1", "LCLCL"},
                                         WalkCase{"0,1,2,3", "CLLCCC"},
                                         WalkCase{"0,2,0,3,1", "CCCCCL"},
                                         WalkCase{"2,0,0,1", "LLC"}));

}  // namespace
}  // namespace korvane
