// The count of pictures in a stored duration: rounded frame times, and the last picture stamped
// at a whole millisecond.
#include <gtest/gtest.h>

#include "read_arithmetic.h"

namespace {

TEST(FrameCountTest, WholeCountsOfStoredDurations) {
  struct Case {
    uint64_t duration, frameTime;
    int32_t count;
  };
  const Case cases[] = {
      {10'000'000, 666'667, 15},        // a rounded frame time
      {9'660'000 + 333'333, 333'333, 30},  // the last picture stamped at 966 ms
      {9'980'000, 333'333, 29},         // 20 ms short: a picture short
      {400'000 * 7, 400'000, 7},
      {400'000 * 7 + 200'000, 400'000, 7},
      {0, 400'000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(qovwmv::FrameCount(c.duration, c.frameTime), c.count) << c.duration;
}

}  // namespace
